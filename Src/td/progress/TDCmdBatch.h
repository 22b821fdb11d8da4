#pragma once
// The commands a tutorial step runs when it becomes active and when it is
// done: how the tutorial steers a level while it explains it. A batch is the
// "cmd" children of one step element, run in file order; a command whose name
// the game does not know does nothing. Nothing is undone when the step ends.
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDCmd
{
public:
    // "param" (the command's name, empty when absent) and "value" (0 when
    // absent).
    explicit TDCmd(const tinyxml2::XMLElement* element);

    // On the game's map, its HUD, score counter and profile; does nothing
    // without a map.
    void execute() const;

    std::wstring name;
    int value = 0;
};

class TDCmdBatch
{
public:
    TDCmdBatch() = default;
    ~TDCmdBatch();
    TDCmdBatch(const TDCmdBatch&) = delete;
    TDCmdBatch& operator=(const TDCmdBatch&) = delete;

    // Appends one command per "cmd" child, in order.
    void parseXML(const tinyxml2::XMLElement* element);
    void execute() const;

    // Owned, in file order.
    std::vector<TDCmd*> cmds;
};
