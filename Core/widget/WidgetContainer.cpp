/*
 * Keeps a widget's children as plain pointers in a vector, plus two stored iterator pairs that are
 * rebuilt after each change, since growing or erasing a vector invalidates the old ones. Plain
 * adding and removing touch the list alone; parent pointers are cleared just in the one-by-one
 * teardown.
 */
#include "widget/WidgetContainer.h"

#include <algorithm>

#include "widget/Widget.h"

namespace widget {

WidgetContainer::WidgetContainer()
{
    UpdateIterators();
}

void WidgetContainer::UpdateIterators()
{
    mIterators[0] = WidgetIteratorBase(mWidgets.begin(), mWidgets.end());
    mIterators[1] = WidgetIteratorBase(mWidgets.end(), mWidgets.end());
}

ZUResultEnum WidgetContainer::AddWidget(Widget* widget)
{
    mWidgets.push_back(widget);
    UpdateIterators();
    return 0;
}

ZUResultEnum WidgetContainer::RemoveWidget(Widget* widget, bool)
{
    const WidgetList::iterator found = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (found == mWidgets.end())
        return 1;
    mWidgets.erase(found);
    UpdateIterators();
    return 0;
}

ZUResultEnum WidgetContainer::RemoveAllWidgets(bool del, bool recursive, bool)
{
    // This short way leaves the children's mParentWidget as it was, unlike the loop below.
    if (!del && !recursive) {
        mWidgets.clear();
        UpdateIterators();
        return 0;
    }
    // One child at a time leaves the list before it is deleted, so that a
    // failure part-way leaves only live children in it.
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        if (recursive) {
            const ZUResultEnum r = child->RemoveAllWidgets(del, true, true);
            if (r != 0) {
                UpdateIterators();
                return r;
            }
        }
        mWidgets.erase(mWidgets.begin());
        // A child that already names another parent keeps it.
        if (child->mParentWidget == this)
            child->mParentWidget = nullptr;
        if (del)
            delete child;
    }
    UpdateIterators();
    return 0;
}

} // namespace widget
