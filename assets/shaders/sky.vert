// The sky dome around the camera, at the far plane. Its colours are worked out per vertex:
// zenith fading to a pale horizon, a soft glow around the sun, and below the horizon a hazy
// far ground, so the course never floats in a void.
layout(location = 0) in vec3 aPosition;  // unit sphere

uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec4 uTop;      // zenith
uniform vec4 uBottom;   // horizon haze
uniform vec3 uGround;   // far ground under the haze
uniform vec3 uToLight;  // towards the sun
uniform vec3 uSunColor;

out vec3 vColor;

void main() {
    vec3 d = normalize(aPosition);
    float up = d.y;
    vec3 sky = mix(uBottom.rgb, uTop.rgb, pow(clamp(up, 0.0, 1.0), 0.55));
    vec3 ground = mix(uBottom.rgb, uGround, smoothstep(0.0, 0.35, -up));
    vec3 c = up >= 0.0 ? sky : ground;
    float sun = max(dot(d, uToLight), 0.0);
    c += uSunColor * (pow(sun, 24.0) * 0.35 + pow(sun, 5.0) * 0.12) * step(-0.02, up);
    vColor = c;
    vec4 p = uViewProj * vec4(uCameraPos + d * 10.0, 1.0);
    gl_Position = p.xyww;  // on the far plane
}
