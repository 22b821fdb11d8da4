#pragma once
// The child list of a widget. It does not own its children: they are
// deleted only by RemoveAllWidgets with its delete flag.
#include <vector>

#include "base/ZUResultEnum.h"

namespace widget {

class Widget;

typedef std::vector<Widget*> WidgetList;

// A pair of positions (current, end) in a child list.
struct WidgetIteratorBase
{
    WidgetIteratorBase() = default;
    WidgetIteratorBase(WidgetList::iterator current, WidgetList::iterator end) : mCurrent(current), mEnd(end) {}

    WidgetList::iterator mCurrent;
    WidgetList::iterator mEnd;
};

class WidgetContainer
{
public:
    WidgetContainer();
    virtual ~WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Appends without any check or notification.
    virtual ZUResultEnum AddWidget(Widget* widget);
    // Takes out the first occurrence; 1 when the widget is not in the list.
    virtual ZUResultEnum RemoveWidget(Widget* widget, bool safe);
    // Empties the list. recursive: each child first empties its own list;
    // del: each child is then deleted. Nobody is notified: this tears down
    // whole trees. The third flag has no effect.
    virtual ZUResultEnum RemoveAllWidgets(bool del, bool recursive, bool unused);

    // Resets the kept walks to (first, end) and (end, end), so that neither
    // refers to storage the list has given up.
    void UpdateIterators();

    const WidgetList& GetWidgets() const { return mWidgets; }

    WidgetList mWidgets;
    WidgetIteratorBase mIterators[2];
};

} // namespace widget
