#include "platform/wayland/KWinHotkeyService.h"

#include "platform/wayland/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <algorithm>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The portal answers within a fraction of a second when no dialog is involved.
constexpr std::chrono::seconds kAnswerLimit(10);

// The session's name, the same in every run: KDE's portal names the shortcut service's
// component after it, and that component keeps the keys it was given in the user's
// configuration, so a new name would find them taken by the last run's.
const QString kSessionToken = QStringLiteral("pelimond_screenshot");

// One entry of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// One entry of KDE's shortcut service's a(ssssssaiai) lists: the action's name, the
// names of its component and context, and its keys now and by default.
struct KdeShortcutInfo {
    QString action, actionText, component, componentText, context, contextText;
    QList<int> keys, defaultKeys;
};

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(KdeShortcutInfo)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const KdeShortcutInfo& info) {
    argument.beginStructure();
    argument << info.action << info.actionText << info.component << info.componentText
             << info.context << info.contextText << info.keys << info.defaultKeys;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KdeShortcutInfo& info) {
    argument.beginStructure();
    argument >> info.action >> info.actionText >> info.component >> info.componentText >>
        info.context >> info.contextText >> info.keys >> info.defaultKeys;
    argument.endStructure();
    return argument;
}

// The shortcut ids of our component that KDE's shortcut service gave a key; nothing when
// the service does not answer. KDE's portal names every requested shortcut in its answer,
// bound or not: a key that another program holds is left to it and the shortcut has none.
std::optional<std::vector<QString>> IdsWithKeys() {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/") + kSessionToken,
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("allShortcutInfos"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    std::vector<QString> ids;
    for (const KdeShortcutInfo& info :
         qdbus_cast<QList<KdeShortcutInfo>>(reply.arguments().value(0)))
        if (std::any_of(info.keys.begin(), info.keys.end(), [](int key) { return key != 0; }))
            ids.push_back(info.action);
    return ids;
}

// The chord in the portal's words, or nothing for one that KWin never delivers: with Alt
// held the Print key gives SysRq, and no press arrives for "ALT+Print", "ALT+SysReq" or
// "ALT+Sys_Req", although KDE shows the first as bound.
std::optional<QString> TriggerOf(HotkeyModifier modifier, HotkeyKey) {
    switch (modifier) {
        case HotkeyModifier::Control:
            return QStringLiteral("CTRL+Print");
        case HotkeyModifier::Alt:
            return std::nullopt;
        case HotkeyModifier::None:
            break;
    }
    return QStringLiteral("Print");
}

// KDE's portal names the session by a string, the portal's documents by an object path.
QString PathOf(const QVariant& handle) {
    if (handle.canConvert<QDBusObjectPath>()) return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

QString ShortcutId(uint32_t identifier) { return QStringLiteral("hotkey-%1").arg(identifier); }

std::vector<QString> IdsOf(const QVariant& shortcuts) {
    std::vector<QString> ids;
    if (!shortcuts.canConvert<QDBusArgument>()) return ids;
    QList<PortalShortcut> list;
    shortcuts.value<QDBusArgument>() >> list;
    for (const PortalShortcut& shortcut : list) ids.push_back(shortcut.id);
    return ids;
}

}  // namespace

bool KWinHotkeyService::Available() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kInterface, QStringLiteral("version")});
    return QDBusConnection::sessionBus().call(get).type() == QDBusMessage::ReplyMessage;
}

KWinHotkeyService::KWinHotkeyService() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    qDBusRegisterMetaType<KdeShortcutInfo>();
    qDBusRegisterMetaType<QList<KdeShortcutInfo>>();
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("Activated"),
                                          this, SLOT(Activated(QDBusMessage)));
}

KWinHotkeyService::~KWinHotkeyService() { CloseSession(); }

uint32_t KWinHotkeyService::AddAtom(const std::string& name) {
    return atoms_.try_emplace(name, uint32_t(atoms_.size() + 1)).first->second;
}

bool KWinHotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) {
    const std::optional<QString> trigger = TriggerOf(modifier, key);
    if (!trigger) return false;
    chords_.push_back({identifier, *trigger});
    std::vector<QString> held = OpenSession();
    if (auto withKeys = IdsWithKeys()) held = std::move(*withKeys);
    // The session opened anew may give an earlier chord's key to another program or back.
    const bool earlierChanged =
        std::any_of(chords_.begin(), chords_.end() - 1, [&](const Chord& c) {
            const QString id = ShortcutId(c.identifier);
            return std::ranges::count(held_, id) != std::ranges::count(held, id);
        });
    held_ = std::move(held);
    if (earlierChanged && heldChanged_) heldChanged_();
    return Held(identifier);
}

bool KWinHotkeyService::Held(uint32_t identifier) const {
    return std::ranges::find(held_, ShortcutId(identifier)) != held_.end();
}

void KWinHotkeyService::SetHandler(Handler handler) { handler_ = std::move(handler); }

void KWinHotkeyService::SetHeldChangedHandler(HeldChangedHandler handler) {
    heldChanged_ = std::move(handler);
}

void KWinHotkeyService::DiscardPending() {
    // The bus's thread has queued the presses that came while ours slept: drop them.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// Activated(o session, s shortcut, t timestamp, a{sv} options)
void KWinHotkeyService::Activated(const QDBusMessage& signal) {
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2 || PathOf(arguments[0]) != session_ || !handler_) return;
    const QString shortcut = arguments[1].toString();
    for (const Chord& chord : chords_)
        if (ShortcutId(chord.identifier) == shortcut) return handler_(chord.identifier);
}

std::vector<QString> KWinHotkeyService::OpenSession() {
    CloseSession();
    QList<PortalShortcut> shortcuts;
    for (const Chord& chord : chords_)
        shortcuts.push_back(
            {ShortcutId(chord.identifier),
             {{QStringLiteral("description"), QStringLiteral("Capture (%1)").arg(chord.trigger)},
              {QStringLiteral("preferred_trigger"), chord.trigger}}});
    const auto answer =
        PortalRequest::Wait(kInterface, QStringLiteral("CreateSession"), {},
                            {{QStringLiteral("session_handle_token"), kSessionToken},
                             {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}},
                            kAnswerLimit);
    if (!answer || answer->outcome != PortalOutcome::Done) return {};
    session_ = PathOf(answer->results.value(QStringLiteral("session_handle")));
    return IdsOf(answer->results.value(QStringLiteral("shortcuts")));
}

void KWinHotkeyService::CloseSession() {
    if (session_.isEmpty()) return;
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        kService, session_, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close")));
    session_.clear();
}
