# Medium quality.
exposure 1.1
contrast 0.15
saturation 1.04
bloomIntensity 1.2
bloomThreshold 1.4
