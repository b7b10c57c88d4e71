# High quality.
exposure 1.1
contrast 0.15
saturation 1.04
vignette 0.18
bloomThreshold 1.35
bloomIntensity 1.6
