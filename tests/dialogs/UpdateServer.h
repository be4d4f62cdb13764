// UpdateServer: the update host of the about dialog's tests on 127.0.0.1: the version reply, the package
// and its digest beside it, each changeable by a test (a wrong digest or none, a body cut short, another
// status, a slow body).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Text.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "platform/install/PackageCheck.h"

class UpdateServer {
public:
    static constexpr const char* kReplyPath = "/Tavrenolix/tavrenolix";
    static constexpr const char* kPackagePath = "/pkg/tavren.cab";
    static constexpr const char* kDigestPath = "/pkg/tavren.cab.sha256";

    enum class Digest { Right, Wrong, None };

    struct Settings {
        std::string version = "2.0";
        std::string message = "A new version is out";
        std::string package = std::string(10000, 'p');
        Digest digest = Digest::Right;
        int packageStatus = 200;
        std::optional<uint64_t> announcedLength; // more than the body: a body cut short
        size_t pieceBytes = 0;
        uint32_t pieceDelayMs = 0;
        // The package's address in the version reply; empty: this server's.
        std::string packageAddress;
    };

    UpdateServer() {
        m_server.Start([this](const plat::LoopbackHttpServer::Request& request) { return Answer(request); });
        m_packageUrl = plat::WideToUtf8(m_server.Url(plat::Utf8ToWide(kPackagePath)));
    }

    void Change(const std::function<void(Settings&)>& change) {
        std::lock_guard lock(m_lock);
        change(m_settings);
    }
    Settings Current() const {
        std::lock_guard lock(m_lock);
        return m_settings;
    }
    // The base address the "update_server" setting names.
    std::wstring Base() const { return m_server.Url(); }
    std::wstring PackageUrl() const { return plat::Utf8ToWide(m_packageUrl); }
    plat::LoopbackHttpServer& Server() { return m_server; }

private:
    plat::LoopbackHttpServer::Reply Answer(const plat::LoopbackHttpServer::Request& request) const {
        std::lock_guard lock(m_lock);
        plat::LoopbackHttpServer::Reply reply;
        if (request.path == kReplyPath) {
            const std::string& address =
                m_settings.packageAddress.empty() ? m_packageUrl : m_settings.packageAddress;
            reply.body = m_settings.version + "|" + m_settings.message + "|x|" + address + "\r\n";
        } else if (request.path == kDigestPath && m_settings.digest != Digest::None) {
            const std::string hashed = m_settings.digest == Digest::Right ? m_settings.package : "other";
            reply.body = plat::Sha256Hex(plat::Sha256Bytes(
                             std::span(reinterpret_cast<const uint8_t*>(hashed.data()), hashed.size()))) +
                         "  tavren.cab\n";
        } else if (request.path == kPackagePath) {
            reply.status = m_settings.packageStatus;
            reply.body = m_settings.packageStatus == 200 ? m_settings.package : "Not here";
            reply.announcedLength = m_settings.announcedLength;
            reply.pieceBytes = m_settings.pieceBytes;
            reply.pieceDelayMs = m_settings.pieceDelayMs;
        } else {
            reply.status = 404;
        }
        return reply;
    }

    mutable std::mutex m_lock;
    Settings m_settings; // guarded by m_lock
    std::string m_packageUrl;
    plat::LoopbackHttpServer m_server;
};
