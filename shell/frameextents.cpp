#include "frameextents.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace shell {

#if QT_CONFIG(xcb)

namespace {

// A window manager answers within a few milliseconds, even on a loaded machine, and mostly while
// the window is still being built. Waiting longer than the resize and second paint that the fit
// once framed costs would gain nothing: past this the window is shown as it is and fitted once
// framed.
constexpr std::chrono::milliseconds kAnswerWait{50};
std::chrono::milliseconds answerWait = kAnswerWait; // asked and taken on the GUI thread
constexpr std::chrono::microseconds kPoll{200};
constexpr std::chrono::milliseconds kAskAgain{100};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> Own(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

enum Atom : std::size_t { kCheck, kSupported, kRequest, kExtents, kAtoms };

constexpr std::array<const char*, kAtoms> kAtomNames = {
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS"};

class X11 {
public:
    explicit X11(xcb_connection_t* connection) : connection_(connection)
    {
        std::array<xcb_intern_atom_cookie_t, kAtoms> cookies{};
        for (std::size_t i = 0; i < kAtoms; ++i)
            cookies[i] = xcb_intern_atom(
                connection_, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
        for (std::size_t i = 0; i < kAtoms; ++i) {
            const auto reply = Own(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }

    xcb_atom_t atom(Atom which) const { return atoms_[which]; }

    // Asks for up to `count` 32-bit values of a property; values() waits for them. Several
    // questions asked before the first wait share one round trip to the server.
    xcb_get_property_cookie_t askProperty(xcb_window_t window, Atom name, xcb_atom_t type,
                                          uint32_t count) const
    {
        return xcb_get_property(connection_, 0, window, atom(name), type, 0, count);
    }

    // The values of type `type` that were asked for; empty when there are none.
    std::vector<uint32_t> values(xcb_get_property_cookie_t asked, xcb_atom_t type) const
    {
        const auto reply = Own(xcb_get_property_reply(connection_, asked, nullptr));
        if (!reply || reply->type != type || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get()) / 4;
        return std::vector<uint32_t>(values, values + length);
    }

    std::vector<uint32_t> property(xcb_window_t window, Atom name, xcb_atom_t type,
                                   uint32_t count) const
    {
        return values(askProperty(window, name, type, count), type);
    }

    void requestExtents(xcb_window_t root, xcb_window_t window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(kRequest);
        xcb_send_event(connection_, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // Left, right, top and bottom, once the window manager has set them.
    std::optional<QMargins> extents(xcb_window_t window) const
    {
        const std::vector<uint32_t> e = property(window, kExtents, XCB_ATOM_CARDINAL, 4);
        if (e.size() != 4)
            return std::nullopt;
        return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
    }

private:
    xcb_connection_t* connection_;
    std::array<xcb_atom_t, kAtoms> atoms_{};
};

} // namespace

struct FrameQuestion::Asked {
    X11 server;
    xcb_window_t root;
    xcb_window_t window;
};

FrameQuestion::FrameQuestion(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Each question goes out as soon as the answers it needs are in, beside the others that need
    // the same ones, so that the whole takes three round trips to the server. The window's root
    // is asked beside the names of the properties.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection, id);
    X11 server(connection);
    const auto placed = Own(xcb_get_geometry_reply(connection, geometry, nullptr));
    if (!placed)
        return;
    const xcb_window_t root = placed->root;
    // A window manager that follows the desktop's conventions names a window of its own on the
    // root window, and that window names itself; a name left behind by one that has gone does not.
    const xcb_get_property_cookie_t named = server.askProperty(root, kCheck, XCB_ATOM_WINDOW, 1);
    const xcb_get_property_cookie_t supportedAsked =
        server.askProperty(root, kSupported, XCB_ATOM_ATOM, 4096);
    const std::vector<uint32_t> check = server.values(named, XCB_ATOM_WINDOW);
    const std::vector<uint32_t> supported = server.values(supportedAsked, XCB_ATOM_ATOM);
    if (check.size() != 1) {
        known_ = QMargins();
        return;
    }
    const bool answers =
        std::find(supported.begin(), supported.end(), server.atom(kRequest)) != supported.end();
    // Asked before the window manager is known to run, so that it answers while its own window is
    // checked: only a running one takes messages sent to the root window for it.
    if (answers)
        server.requestExtents(root, id);
    if (server.property(check[0], kCheck, XCB_ATOM_WINDOW, 1) != check) {
        known_ = QMargins();
        return;
    }
    if (answers)
        asked_ = std::make_unique<Asked>(Asked{server, root, id});
}

FrameQuestion::~FrameQuestion() = default;

std::optional<QMargins> FrameQuestion::answer()
{
    if (!asked_)
        return known_;
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    auto asked = std::chrono::steady_clock::now();
    for (;;) {
        if (const std::optional<QMargins> frame = asked_->server.extents(asked_->window))
            return frame;
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline)
            return std::nullopt;
        // A window manager that was still starting when asked may have missed the question.
        if (now - asked > kAskAgain) {
            asked_->server.requestExtents(asked_->root, asked_->window);
            asked = now;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

void FrameQuestion::setAnswerWait(std::chrono::milliseconds wait)
{
    answerWait = wait;
}

#else

struct FrameQuestion::Asked {};

FrameQuestion::FrameQuestion(QWidget&) {}

void FrameQuestion::setAnswerWait(std::chrono::milliseconds) {}

FrameQuestion::~FrameQuestion() = default;

std::optional<QMargins> FrameQuestion::answer()
{
    return std::nullopt;
}

#endif

} // namespace shell
