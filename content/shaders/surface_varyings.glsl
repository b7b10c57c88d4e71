// VARYING is `out` in the vertex stage and `in` in the fragment stage.
#ifdef ATLAS
// The layer of the material's atlas that the instance shows.
flat VARYING float vCell;
#endif
#if !defined(DEPTH_ONLY) || defined(ALPHA_TEST)
#define SAMPLES_COLOR
flat VARYING vec4 vTint;
#if defined(VERTEX_COLOR) || defined(TERRAIN)
VARYING vec4 vColor;
#endif
#ifdef TRIPLANAR
VARYING vec3 vMapPosition;
VARYING vec3 vMapNormal;
flat VARYING vec4 vPlacement;
#else
VARYING vec2 vUv;
#endif
#endif

#ifndef DEPTH_ONLY
VARYING vec3 vPosition;
#ifdef LIT
VARYING vec3 vNormal;
flat VARYING vec3 vEmission;
flat VARYING uint vLayerBit;
#ifdef NORMAL_MAP
#ifdef TRIPLANAR
flat VARYING mat3 vAxes;
#else
VARYING vec4 vTangent;
#endif
#endif
#endif
#endif
