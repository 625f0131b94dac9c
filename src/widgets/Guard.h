#pragma once

#include <QObject>
#include <QWidget>

#include <concepts>
#include <functional>
#include <type_traits>

namespace tavisko {

// Runs one user action and shows any database failure it does not handle itself in
// the application's general error box, so that no exception crosses Qt's event loop
// and the program goes on. Returns false when the action failed.
bool guarded(QWidget *parent, const std::function<void()> &action);

// Connects `signal` to `handler` run under guarded(), with `receiver` as the parent of
// the error box and as the connection's context. `handler` is a member function of
// the receiver or any callable; it takes the signal's first arguments (or none).
template <typename Sender, typename Signal, typename Receiver, typename Handler>
    requires std::derived_from<Receiver, QWidget>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    // The requires clause lets Qt find out how many of the signal's arguments the
    // handler takes, as it does for any slot.
    auto slot = [receiver, handler](auto &&...args)
        requires(std::is_member_function_pointer_v<Handler>
                     ? std::is_invocable_v<Handler, Receiver *, decltype(args)...>
                     : std::is_invocable_v<Handler, decltype(args)...>)
    {
        guarded(receiver, [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                std::invoke(handler, receiver, args...);
            else
                std::invoke(handler, args...);
        });
    };
    return QObject::connect(sender, signal, receiver, slot);
}

} // namespace tavisko
