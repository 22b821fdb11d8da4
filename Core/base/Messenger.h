#pragma once
// Synchronous message bus: per message type, one handler per receiver. A send
// calls every registered handler at once on the sending thread; there is no
// queue and no lock. A receiver must outlive every send of the types it
// registered for.
#include "base/Callback.h"

#include <map>
#include <utility>

namespace base {

class Messenger
{
public:
    template <class T>
    using ReceiverTable = std::map<void*, Callback1<const T&, void>>;
    template <class T, class S>
    using SenderTable = std::map<std::pair<void*, void*>, Callback2<const T&, S*, void>>;

    // Receiver table of T, made on first use.
    template <class T>
    static ReceiverTable<T>& get_handlers()
    {
        static ReceiverTable<T> table;
        return table;
    }

    // Table by (receiver, sender) of T and sender type S, made on first use.
    template <class T, class S>
    static SenderTable<T, S>& get_handlers()
    {
        static SenderTable<T, S> table;
        return table;
    }

    // A later registration of the same receiver replaces the earlier one.
    template <class T, class C>
    static bool RegisterHandler(C* receiver, void (C::*handler)(const T&))
    {
        get_handlers<T>()[static_cast<void*>(receiver)].Reset(
            new MemberDelegate1<C, const T&, void>(receiver, handler));
        return true;
    }

    // Walks a copy of the receivers in ascending address order; each delivery
    // looks up the live tables, so a receiver registered during the send gets
    // nothing from it and one re-registered gets its current handler.
    template <class T>
    static void Send(const T& message)
    {
        const ReceiverTable<T> receivers = get_handlers<T>();
        for (const auto& entry : receivers)
            SendMessage<T, void>(message, entry.first, static_cast<void*>(nullptr));
    }

    template <class T, class S>
    static void SendMessage(const T& message, void* receiver, S* sender)
    {
        // Handles are copied before the call so that a handler replacing its
        // own registration does not delete the delegate it runs in.
        SenderTable<T, S>& bySender = get_handlers<T, S>();
        if (sender != nullptr) {
            const Callback2<const T&, S*, void> exact = bySender[std::make_pair(receiver, static_cast<void*>(sender))];
            exact.Call(message, sender);
        }
        const Callback2<const T&, S*, void> anySender = bySender[std::make_pair(receiver, static_cast<void*>(nullptr))];
        anySender.Call(message, sender);

        const Callback1<const T&, void> plain = get_handlers<T>()[receiver];
        plain.Call(message);
    }
};

} // namespace base
