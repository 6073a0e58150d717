// Meshes, drawn in instanced batches: one model matrix per instance. The view-dependent
// parts of the light (highlight, rim, haze) are worked out here, per vertex, to keep the
// per-pixel work small on software rasterisers.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexST;  // tiling in xy, offset in zw
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform float uShadowBias;  // about one shadow-map texel, in world units
uniform float glossiness;
uniform float rim;

out vec3 vNormal;
out vec2 vUv;
out vec3 vAdd;   // highlight and rim, added after the diffuse light
out float vFog;
out vec3 vShadow;  // shadow-map coordinates and depth

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vNormal = n;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vec3 toEye = uCameraPos - world.xyz;
    float d2 = dot(toEye, toEye);
    toEye *= inversesqrt(max(d2, 1e-8));
    float g = clamp(glossiness, 0.0, 1.0);
    float nh = max(dot(n, normalize(uToLight + toEye)), 0.0);
    float highlight = pow(nh, mix(8.0, 96.0, g)) * g * step(0.0, dot(n, uToLight));
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    vAdd = uLightColor * (highlight * 0.6) + vec3(edge * edge * edge * rim * 0.5);
    float f = uFogDensity * uFogDensity * d2;
    vFog = min(f / (1.0 + f), 0.85);
    // Pushed out along the normal, more where the light grazes, so faces do not shadow themselves.
    float graze = 1.0 - abs(dot(n, uToLight));
    vec4 s = uLightViewProj * vec4(world.xyz + n * uShadowBias * (1.0 + 2.0 * graze), 1.0);
    vShadow = s.xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
