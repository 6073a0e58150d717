// The sun's depth pass: positions only, one model matrix per instance.
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;

uniform mat4 uLightViewProj;

void main() {
    gl_Position = uLightViewProj * (aModel * vec4(aPosition, 1.0));
}
