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

// Command codes of the recorded stream; each is followed by its payload, as
// the format at the head of RenderCommands.cpp says.
enum ERenderCommand : unsigned
{
    RC_CLEAR = 0,
    RC_BEGIN_SCENE = 1,
    RC_END_SCENE = 2,
    RC_PRESENT = 3,
    RC_SET_TARGET = 4,
    RC_SET_BACK_BUFFER = 5,
    RC_SET_SHADER = 6,
    RC_SHADER_VARIABLES = 7,
    RC_VERTEX_TYPE = 8,
    RC_VERTEX_BUFFER = 9,
    RC_INDEX_BUFFER = 10,
    RC_BLEND = 11,
    RC_SCISSOR_ENABLE = 12,
    RC_SCISSOR_RECT = 13,
    RC_DEPTH = 14,
    RC_DRAW = 16,
    RC_DRAW_INDEXED = 17,
    RC_END_OF_FRAME = 18
};

} // namespace detail

} // namespace render
