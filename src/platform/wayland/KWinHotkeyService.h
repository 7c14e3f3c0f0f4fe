#pragma once

#include "platform/HotkeyService.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <map>
#include <vector>

// The hotkeys on KDE Plasma's Wayland desktop, through the GlobalShortcuts portal: the
// chords go to the desktop's shortcut service with the session, which reports each press
// whichever window has the focus. KDE takes a session's shortcuts from its creation, so
// each registration opens the session anew with every chord so far.
class KWinHotkeyService : public QObject, public HotkeyService {
    Q_OBJECT

public:
    // Whether the session's portal offers global shortcuts.
    static bool Available();

    KWinHotkeyService();
    ~KWinHotkeyService() override;

    uint32_t AddAtom(const std::string& name) override;
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override;
    void SetHandler(Handler handler) override;
    bool Held(uint32_t identifier) const override;
    void SetHeldChangedHandler(HeldChangedHandler handler) override;
    void DiscardPending() override;

private slots:
    void Activated(const QDBusMessage& signal);

private:
    struct Chord {
        uint32_t identifier;
        QString trigger;  // in the portal's words: "CTRL+Print"
    };

    // The shortcut ids that the new session holds.
    std::vector<QString> OpenSession();
    void CloseSession();

    std::map<std::string, uint32_t> atoms_;
    std::vector<Chord> chords_;
    QString session_;
    std::vector<QString> held_;  // the ids of the chords whose keys the session holds
    Handler handler_;
    HeldChangedHandler heldChanged_;
};
