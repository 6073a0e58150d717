// Flattens the mesh onto the plane y = planeHeight along the light's direction.
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;

uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform float planeHeight;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 l = normalize(uLightDir);
    // A light that grazes the plane would throw the shadow to infinity.
    float down = min(l.y, -0.1);
    float t = (world.y - planeHeight) / down;
    vec3 p = world.xyz - l * t;
    p.y = planeHeight + 0.002;
    gl_Position = uViewProj * vec4(p, 1.0);
}
