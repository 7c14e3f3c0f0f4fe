#include "platform/wayland/KWinHotkeyService.h"

#include "platform/wayland/KWinPortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One entry of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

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

QString TriggerOf(HotkeyModifier modifier, HotkeyKey) {
    switch (modifier) {
        case HotkeyModifier::Control:
            return QStringLiteral("CTRL+Print");
        case HotkeyModifier::Alt:
            return QStringLiteral("ALT+Print");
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

QString NextSessionToken() {
    static int sessions = 0;
    return QStringLiteral("pmds%1_%2").arg(QCoreApplication::applicationPid()).arg(++sessions);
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
    QDBusConnection::sessionBus().connect(
        kService, kPath, kInterface, QStringLiteral("Activated"), this,
        SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

KWinHotkeyService::~KWinHotkeyService() { CloseSession(); }

uint32_t KWinHotkeyService::AddAtom(const std::string& name) {
    return atoms_.try_emplace(name, uint32_t(atoms_.size() + 1)).first->second;
}

bool KWinHotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) {
    chords_.push_back({identifier, TriggerOf(modifier, key)});
    const std::vector<QString> held = OpenSession();
    if (std::find(held.begin(), held.end(), ShortcutId(identifier)) != held.end()) return true;
    chords_.pop_back();
    return false;
}

void KWinHotkeyService::SetHandler(Handler handler) { handler_ = std::move(handler); }

void KWinHotkeyService::DiscardPending() {
    // The bus's thread has queued the presses that came while ours slept: drop them.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void KWinHotkeyService::Activated(const QDBusObjectPath& session, const QString& shortcut,
                                  qulonglong, const QVariantMap&) {
    if (session.path() != session_ || !handler_) return;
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
        KWinPortalRequest::Call(kInterface, QStringLiteral("CreateSession"), {},
                                {{QStringLiteral("session_handle_token"), NextSessionToken()},
                                 {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}});
    if (!answer || answer->response != 0) return {};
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
