// The enemies' pixel program (GLSL 1.10): the texture times the vertex
// colour, times the unit's own colour "color2" (white leaves it as drawn).
varying vec4 colorVarying;
uniform sampler2D TextureSampler;
uniform vec4 color2;
void main()
{
    gl_FragColor = colorVarying * color2 * texture2D(TextureSampler, gl_TexCoord[0].st);
}
