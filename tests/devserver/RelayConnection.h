#pragma once

// A bare WebSocket connection to the stand-in's messaging relay, as a client without our client
// code speaks to it, recording every frame it gets.

#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

// One connection to the relay, recording every frame it gets.
struct RelayConnection {
    using DevServer = devserver::DevServer;
    QWebSocket socket;
    QList<QJsonObject> frames;
    bool closed = false;
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;

    explicit RelayConnection(const DevServer &server)
        : RelayConnection(QUrl(devserver::imWebSocketUrl(server)))
    {}
    explicit RelayConnection(const QUrl &url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closed = true;
            closeCode = socket.closeCode();
        });
        socket.open(url);
        EXPECT_TRUE(kwtest::waitUntil(
            [this] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }
    // The answer to a sign-in: the token, or empty when refused.
    QString login(const QString &username, const QString &password)
    {
        frames.clear();
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"op", "login"}, {"username", username}, {"password", password}})
                .toJson(QJsonDocument::Compact)));
        EXPECT_TRUE(kwtest::waitUntil([this] { return !frames.isEmpty() || closed; }));
        return frames.isEmpty() ? QString() : frames.first().value("token").toString();
    }
    void send(const QJsonObject &frame)
    {
        socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    QList<QJsonObject> all(const QString &op) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &f : frames)
            if (f.value("op").toString() == op)
                out.append(f);
        return out;
    }
    // Waits until the relay has answered everything sent before: a chat-room request, answered
    // in turn.
    void barrier()
    {
        const int before = int(all("room").size());
        send({{"op", "joinRoom"}, {"room", "barrier"}, {"req", before + 1}});
        EXPECT_TRUE(kwtest::waitUntil([&] { return all("room").size() > before; }));
        send({{"op", "leaveRoom"}, {"room", "barrier"}, {"req", before + 2}});
        EXPECT_TRUE(kwtest::waitUntil([&] { return all("room").size() > before + 1; }));
    }
    bool got(const QString &op) const { return !first(op).isEmpty(); }
    QJsonObject first(const QString &op) const
    {
        for (const QJsonObject &f : frames)
            if (f.value("op").toString() == op)
                return f;
        return {};
    }
};
