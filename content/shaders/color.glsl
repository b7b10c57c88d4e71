float Luminance(vec3 color) {
    return dot(color, vec3(0.2126, 0.7152, 0.0722));
}

// Follows the sRGB curve to within one step of 255, without a pow.
vec3 LinearToSrgb(vec3 color) {
    vec3 root2 = sqrt(color);
    vec3 root4 = sqrt(root2);
    vec3 curve = 0.662002687 * root2 + 0.684122060 * root4 - 0.323583601 * sqrt(root4) - 0.0225411470 * color;
    return mix(curve, color * 12.92, lessThan(color, vec3(0.0031308)));
}
