#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace tavisko {

// Runs one user action and shows any database failure it does not handle itself in
// the application's general error box, so that no exception crosses Qt's event loop
// and the program goes on. Returns false when the action failed.
bool guarded(QWidget *parent, const std::function<void()> &action);

namespace detail {
// Calls a member function of the receiver on the receiver, any other callable as it is;
// declared only for the arguments the handler takes, so that Qt can count them.
template <typename Handler, typename Receiver, typename... Args>
auto invokeHandler(const Handler &handler, Receiver *receiver, Args &&...args)
    -> decltype(std::invoke(handler, receiver, std::forward<Args>(args)...))
{
    return std::invoke(handler, receiver, std::forward<Args>(args)...);
}

template <typename Handler, typename Receiver, typename... Args>
auto invokeHandler(const Handler &handler, Receiver *, Args &&...args)
    -> decltype(std::invoke(handler, std::forward<Args>(args)...))
{
    return std::invoke(handler, std::forward<Args>(args)...);
}
}

// Connects `signal` to `handler` run under guarded(), with `receiver` as the parent of
// the error box and as the connection's context. `handler` is a member function of
// the receiver or any callable; it takes the signal's first arguments (or none).
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    static_assert(std::is_base_of_v<QWidget, Receiver>, "the receiver parents the error box");
    auto slot = [receiver, handler](auto &&...args) -> decltype(detail::invokeHandler(handler, receiver, args...), void()) {
        guarded(receiver, [&] { detail::invokeHandler(handler, receiver, args...); });
    };
    return QObject::connect(sender, signal, receiver, slot);
}

} // namespace tavisko
