# The dressing room: bright, and true to the colours of the clothes.
exposure 1.15
