// What stays the same through one pass. FrameBlock in engine/render/gl/uniform_blocks.h has the same layout.
layout(std140, binding = 0) uniform Frame {
    mat4 viewProjection;
    mat4 sunView;            // World to the sun's axes; z is already a shadow-map depth.
    vec4 cameraPosition;     // w: how strongly the sky is reflected.
    vec4 sunDirection;       // Towards the sun.
    vec4 sunColor;           // w: shadow strength.
    vec4 ambientUp;
    vec4 ambientSide;
    vec4 ambientDown;
    vec4 fogColor;           // w: 1 with fog, 0 without.
    vec4 fogRange;           // Start, 1 / length.
    vec4 cascadeX;           // Centres of the four cascades on the sun's axes.
    vec4 cascadeY;
    vec4 cascadeScale;       // 1 / width.
    vec4 sunShadow;          // Texel size in the map, distance, depth bias per texel of one unit, normal bias.
    vec4 lightTileScale;     // Tiles per pixel.
    vec4 depthRange;         // The camera's near and far clip; z: 1 for an orthographic one.
    uvec4 sunLayers;
} frame;
