#pragma once
// Small enumerations shared by the renderer, its back ends and the drawing
// code. Their values are written into the command stream as 32-bit words.

namespace render {

enum EPrimitiveType : unsigned
{
    PRIMITIVE_POINT_LIST = 0,
    PRIMITIVE_LINE_LIST = 1,
    PRIMITIVE_LINE_STRIP = 2,
    PRIMITIVE_TRIANGLE_LIST = 3,
    PRIMITIVE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TRIANGLE_FAN = 5,
    PRIMITIVE_NONE = 6 // no pending draw
};

enum EBlendType : unsigned
{
    BLEND_NONE = 0,
    BLEND_ALPHA = 1,
    BLEND_ADDITIVE = 2
};

// The program stage a shader variable belongs to.
enum EShaderType : unsigned
{
    SHADER_VERTEX = 0,
    SHADER_PIXEL = 1
};

// Which textured shader a drawing context uses.
enum EColorizeType : unsigned
{
    COLORIZE_CUSTOM = 0,
    COLORIZE_MULTIPLY = 1,
    COLORIZE_TINT = 2
};

// Clear flags.
enum EClearFlags : unsigned
{
    CLEAR_COLOR = 1,
    CLEAR_DEPTH = 2,
    CLEAR_STENCIL = 4
};

namespace detail {

// Command codes of the recorded stream; each is followed by its payload.
enum ERenderCommand : unsigned
{
    RC_CLEAR = 0,            // u32 flags, 4 f32 colour, f32 depth, u32 stencil
    RC_BEGIN_SCENE = 1,
    RC_END_SCENE = 2,
    RC_PRESENT = 3,
    RC_SET_TARGET = 4,       // Texture*
    RC_SET_BACK_BUFFER = 5,
    RC_SET_SHADER = 6,       // ShaderImpl*
    RC_SHADER_VARIABLES = 7, // ShaderImpl*, then the program's variable block
    RC_VERTEX_TYPE = 8,      // u32 vertex type id
    RC_VERTEX_BUFFER = 9,    // VertexBufferImpl*
    RC_INDEX_BUFFER = 10,    // IndexBufferImpl*, may be null
    RC_BLEND = 11,           // u32 EBlendType
    RC_SCISSOR_ENABLE = 12,  // u8
    RC_SCISSOR_RECT = 13,    // 4 i32 in device pixels
    RC_DEPTH = 14,           // u8 test, then u8 write only when the test is on
    RC_DRAW = 16,            // u32 primitive, u32 start vertex, u32 primitive count
    RC_DRAW_INDEXED = 17,    // u32 primitive, u32 index size, u32 start index,
                             // u32 primitive count, u32 lowest vertex, u32 vertex count
    RC_END_OF_FRAME = 18
};

} // namespace detail

} // namespace render
