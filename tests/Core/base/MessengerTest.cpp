/*
 * Covers message routing in base::Messenger and the callback handles and delegates it is built on.
 * Registering stores a handler for a receiver in the table of one message type; Send walks that
 * table, while SendMessage addresses one receiver and may also match a sender. Handlers append
 * text to g_calls, so comparing that list checks both who was called and in which order. The later
 * tests use the handles and delegates directly, to pin shared ownership, argument forwarding and
 * the two values that identify a binding.
 */
#include "base/Messenger.h"
#include "base/ZUResultEnum.h"
#include "App/SwitchScreenModeMessage.h"
#include "App/SwitchScreenModeRequestMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handler tables are process-wide: each test uses message types of its own.
template <int N>
struct Note
{
    // The template number alone makes a distinct message type with its own table. Nothing here
    // unregisters a handler, so entries for a test's local receivers stay behind in that table.
    int mValue = 0;
};

// Shared by the handlers of all tests, so a test that reads it clears it first.
std::vector<std::string> g_calls;

struct Receiver
{
    std::string mName;

    void First(const Note<1>&) { g_calls.push_back(mName + ".first"); }
    void Second(const Note<1>&) { g_calls.push_back(mName + ".second"); }
    void OnTwo(const Note<2>& n) { g_calls.push_back(mName + "." + std::to_string(n.mValue)); }
    void OnThree(const Note<3>&) { g_calls.push_back(mName + ".three"); }
    void OnRequest(const SwitchScreenModeRequestMessage&) { g_calls.push_back(mName + ".request"); }
    void OnMode(const SwitchScreenModeMessage& m) { g_calls.push_back(mName + (m.mIsWindowed ? ".windowed" : ".full")); }
};

TEST(MessengerTest, LaterRegistrationReplacesTheEarlierOne)
{
    g_calls.clear();
    Receiver r{"r"};
    EXPECT_TRUE(base::Messenger::RegisterHandler(&r, &Receiver::First));
    // Same receiver and same message type share one slot, so this replaces First and still returns
    // true.
    EXPECT_TRUE(base::Messenger::RegisterHandler(&r, &Receiver::Second));
    base::Messenger::Send(Note<1>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.second"}));
}

TEST(MessengerTest, EveryReceiverIsCalledLowerAddressFirst)
{
    g_calls.clear();
    // An array guarantees that the first element has the lower address. Registering in reverse
    // below keeps registration order from producing the expected result by chance.
    Receiver pair[2] = {{"low"}, {"high"}};
    base::Messenger::RegisterHandler(&pair[1], &Receiver::OnTwo);
    base::Messenger::RegisterHandler(&pair[0], &Receiver::OnTwo);
    Note<2> note;
    note.mValue = 7;
    base::Messenger::Send(note);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"low.7", "high.7"}));
}

TEST(MessengerTest, HandlersAreKeptPerMessageType)
{
    g_calls.clear();
    Receiver r{"r"};
    base::Messenger::RegisterHandler(&r, &Receiver::OnRequest);
    base::Messenger::Send(SwitchScreenModeMessage(false));
    EXPECT_TRUE(g_calls.empty());
    base::Messenger::Send(SwitchScreenModeRequestMessage());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.request"}));

    // A handler for a second message type joins the first one. The log isn't cleared here, hence
    // the check of its last entry.
    base::Messenger::RegisterHandler(&r, &Receiver::OnMode);
    base::Messenger::Send(SwitchScreenModeMessage(false));
    EXPECT_EQ(g_calls.back(), "r.full");
}

TEST(MessengerTest, SendWithoutReceiversDoesNothing)
{
    base::Messenger::Send(Note<4>());
    EXPECT_TRUE(base::Messenger::get_handlers<Note<4>>().empty());
}

// Changes the table from inside a running send: it replaces its own handler and can add another
// receiver.
struct SelfReplacing
{
    int mFirst = 0;
    int mSecond = 0;
    Receiver* mNewcomer = nullptr;

    void First(const Note<3>&)
    {
        ++mFirst;
        // Replacing the running handler must not delete it under the call.
        base::Messenger::RegisterHandler(this, &SelfReplacing::Second);
        if (mNewcomer != nullptr)
            base::Messenger::RegisterHandler(mNewcomer, &Receiver::OnThree);
    }
    void Second(const Note<3>&) { ++mSecond; }
};

TEST(MessengerTest, RegistrationsDuringASendTakeEffectAfterIt)
{
    g_calls.clear();
    // The newcomer sits above the first receiver, so a send that read the live
    // table would reach it in the same walk.
    struct Block
    {
        // Members get rising addresses in declaration order, so this one is visited before the
        // newcomer. Swapping the two would let the test pass without proving anything.
        SelfReplacing self;
        Receiver newcomer{"new"};
    } block;
    block.self.mNewcomer = &block.newcomer;
    base::Messenger::RegisterHandler(&block.self, &SelfReplacing::First);
    base::Messenger::Send(Note<3>());
    // The first send must run the old handler alone, although both registrations were made while
    // it ran.
    EXPECT_EQ(block.self.mFirst, 1);
    EXPECT_EQ(block.self.mSecond, 0);
    EXPECT_TRUE(g_calls.empty());

    base::Messenger::Send(Note<3>());
    EXPECT_EQ(block.self.mFirst, 1);
    EXPECT_EQ(block.self.mSecond, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"new.three"}));
}

// Carries no data: its type selects the sender table and its address forms part of the key.
struct Sender
{
};

TEST(MessengerTest, SendMessageCallsSenderHandlersBeforeTheReceiverHandler)
{
    g_calls.clear();
    Receiver r{"r"};
    Sender s;
    using Table = base::Messenger::SenderTable<Note<5>, Sender>;
    using Handle = base::Callback2<const Note<5>&, Sender*, void>;
    struct Log
    {
        std::string mTag;
        void On(const Note<5>&, Sender* from) { g_calls.push_back(mTag + (from ? "+sender" : "")); }
    };
    Log exact{"exact"};
    Log any{"any"};
    // The sender table is filled by hand, with the receiver and sender addresses as key. A null
    // sender in the key matches any sender, and the handler still gets the real one, hence
    // "any+sender" below.
    Table& table = base::Messenger::get_handlers<Note<5>, Sender>();
    table[std::make_pair(static_cast<void*>(&r), static_cast<void*>(&s))] =
        Handle(new base::MemberDelegate2<Log, const Note<5>&, Sender*, void>(&exact, &Log::On));
    table[std::make_pair(static_cast<void*>(&r), static_cast<void*>(nullptr))] =
        Handle(new base::MemberDelegate2<Log, const Note<5>&, Sender*, void>(&any, &Log::On));
    struct Plain
    {
        void On(const Note<5>&) { g_calls.push_back("plain"); }
    } plain;
    base::Messenger::get_handlers<Note<5>>()[&r] =
        base::Callback1<const Note<5>&, void>(new base::MemberDelegate1<Plain, const Note<5>&, void>(&plain, &Plain::On));

    base::Messenger::SendMessage(Note<5>(), &r, &s);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"exact+sender", "any+sender", "plain"}));

    g_calls.clear();
    // Without a sender the exact entry is skipped, and the null-sender entry runs once, not once
    // as the exact match and again as the general one.
    base::Messenger::SendMessage(Note<5>(), &r, static_cast<Sender*>(nullptr));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"any", "plain"}));
}

// --- Delegates and counted handles -------------------------------------------

int g_deleted = 0;

// Counts its destruction, which makes the moment when the last handle lets go visible.
class CountingDelegate : public base::Delegate1<int, int>
{
public:
    ~CountingDelegate() override { ++g_deleted; }
    const void* GetArg1() const override { return nullptr; }
    const void* GetArg2() const override { return nullptr; }
    int Call(int a) override { return a * 2; }
};

TEST(CallbackTest, CopiesShareOneDelegateDeletedOnceByTheLast)
{
    g_deleted = 0;
    // Lives on the heap so that the original handle can be destroyed while its copy is still in
    // use.
    auto* first = new base::Callback1<int, int>(new CountingDelegate);
    base::Callback1<int, int> copy(*first);
    EXPECT_EQ(copy.GetCount(), 2);
    delete first;
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(copy.Call(21), 42);

    base::Callback1<int, int> third;
    third = copy;
    // Self-assignment must leave the count at 2, for copy and third; an unbalanced release would
    // delete the delegate too early.
    third = third;
    EXPECT_EQ(third.GetCount(), 2);
    copy.Reset();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(g_deleted, 0);
    third.Reset();
    EXPECT_EQ(g_deleted, 1);
    // Resetting a handle that is already empty must not count down or delete again.
    third.Reset();
    EXPECT_EQ(g_deleted, 1);
}

TEST(CallbackTest, EmptyHandleCallsNothing)
{
    base::Callback2<int, int, ZUResultEnum> empty;
    EXPECT_FALSE(empty);
    // With no delegate to ask, Call returns the zero value of the result type.
    EXPECT_EQ(empty.Call(1, 2), 0);
}

// mBase enters each result, so a right answer also proves that the bound object was reached:
// Draw(5, 3) gives 10 + 5 - 3 = 12 and Twice(4) gives 8 + 10 = 18.
struct Widget
{
    int mBase = 10;
    ZUResultEnum Draw(int a, int b) { return mBase + a - b; }
    int Twice(int a) { return 2 * a + mBase; }
    int Value() { return mBase; }
};

// Changes its first argument, so the caller sees 1 become 5 only if the delegate passes the
// reference on instead of a copy.
ZUResultEnum Forward(int& state, const int& add)
{
    state += add;
    return 2;
}

TEST(DelegateTest, CallsReachTheBoundFunctionAndReturnItsResult)
{
    Widget w;
    base::MemberDelegate2<Widget, int, int, ZUResultEnum> draw(&w, &Widget::Draw);
    EXPECT_EQ(draw.Call(5, 3), 12);
    // A member delegate reports its object first and a value for the function second; a static
    // delegate reports the function address first and null second.
    EXPECT_EQ(draw.GetArg1(), &w);
    EXPECT_NE(draw.GetArg2(), nullptr);

    base::MemberDelegate1<Widget, int, int> twice(&w, &Widget::Twice);
    EXPECT_EQ(twice.Call(4), 18);
    base::MemberDelegate0<Widget, int> value(&w, &Widget::Value);
    EXPECT_EQ(value.Call(), 10);

    base::StaticDelegate2<int&, const int&, ZUResultEnum> forward(&Forward);
    int state = 1;
    EXPECT_EQ(forward.Call(state, 4), 2);
    EXPECT_EQ(state, 5);
    EXPECT_EQ(forward.GetArg1(), reinterpret_cast<const void*>(&Forward));
    EXPECT_EQ(forward.GetArg2(), nullptr);
}

TEST(DelegateTest, SameBindingGivesSameArguments)
{
    Widget w;
    base::MemberDelegate1<Widget, int, int> a(&w, &Widget::Twice);
    base::MemberDelegate1<Widget, int, int> b(&w, &Widget::Twice);
    base::MemberDelegate0<Widget, int> c(&w, &Widget::Value);
    // All three share one object, so the second value alone has to tell Twice from Value.
    EXPECT_EQ(a.GetArg2(), b.GetArg2());
    EXPECT_NE(a.GetArg2(), c.GetArg2());
}

} // namespace
