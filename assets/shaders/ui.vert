// UI quads in screen pixels (origin bottom left).
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreen;
uniform float uDepth;  // 0 for the UI; -1 (the near plane) where the scene renderer paints covers

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, uDepth, 1.0);
}
