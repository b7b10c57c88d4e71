# Low quality: no bloom.
exposure 1.1
contrast 0.15
saturation 1.04
