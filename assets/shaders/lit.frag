// Soft toy-like shading: wrapped diffuse between the ambient tint and the light colour,
// the sun's shadow map dimming the direct part, plus the highlight and rim from the
// vertices, fading into the haze with distance.
in vec3 vNormal;
in vec2 vUv;
in vec3 vAdd;
in float vFog;
in vec3 vShadow;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;     // 0 without a shadow map
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;     // colour times intensity
uniform vec3 uFogColor;
uniform float emission;    // 0 lit by the sun only; 1 glows in its own colour
uniform vec4 uScreenTint;  // a plain colour over the whole picture, alpha its cover

out vec4 fragColor;

float sunLight() {
    if (uShadowOn < 0.5) return 1.0;
    // Outside the map's box nothing is shadowed.
    vec3 s = vShadow;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // One filtered tap: the depth compare is blended over the four nearest texels.
    return texture(uShadowMap, s);
}

void main() {
    vec3 n = normalize(vNormal);
    float facing = dot(n, uToLight);
    float wrapped = clamp(facing * 0.5 + 0.5, 0.0, 1.0);
    // Faces turned away from the sun are in their own shade already.
    float sun = facing > 0.0 ? mix(0.08, 1.0, sunLight()) : 1.0;
    vec4 base = uColor * texture(uMainTex, vUv);
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 color = base.rgb * mix(ambient, uLightColor, wrapped * wrapped * sun) + vAdd * sun;
    color = mix(color, base.rgb * 1.25, clamp(emission, 0.0, 1.0));
    fragColor = vec4(mix(mix(color, uFogColor, vFog), uScreenTint.rgb, uScreenTint.a), base.a);
}
