#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>

// sway's IPC socket ($SWAYSOCK): each request on a connection of its own, its reply
// read before the call returns.
class SwayIpc {
public:
    enum class Message : uint32_t { RunCommand = 0, GetTree = 4, GetVersion = 7, GetConfig = 9 };

    explicit SwayIpc(std::string socketPath);

    // The reply's payload; nothing when sway cannot be reached or answers wrongly.
    std::optional<QByteArray> Request(Message type, const QByteArray& payload = {}) const;
    // Runs sway commands; true when sway ran every one of them.
    bool RunCommand(const std::string& command) const;
    // The layout tree: outputs, workspaces and their windows; empty when unreachable.
    QJsonObject Tree() const;
    // The text of the configuration sway was started with; "" when unreachable.
    std::string Config() const;

private:
    std::string socketPath_;
};
