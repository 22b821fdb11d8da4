// The enemies' vertex program (GLSL 1.10): positions through the projection,
// the vertex colour and the texture coordinate passed on.
uniform mat4 Proj;
varying vec4 colorVarying;
void main()
{
    gl_Position = Proj * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    colorVarying = gl_Color;
}
