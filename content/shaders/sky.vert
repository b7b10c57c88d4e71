// One face of the sky's cube, at infinite distance, as a strip of four vertices.
layout(location = 0) uniform mat4 rotationProjection;
layout(location = 1) uniform mat4 faceRotation;

out vec2 vUv;
out vec3 vDirection;

void main() {
    vUv = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    vDirection = mat3(faceRotation) * vec3(vUv * 2.0 - 1.0, 1.0);
    gl_Position = rotationProjection * vec4(vDirection, 1.0);
    gl_Position.z = 0.0;
}
