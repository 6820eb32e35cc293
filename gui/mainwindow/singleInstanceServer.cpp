// The running instance's end of the single-instance socket, on Qt's local
// server.
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <iostream>
#include <vector>

#include "gui/mainwindow/singleInstance.h"

void ISingleInstanceHost::ReportRefusedMessage(const std::string& text) {
  std::cerr << text << '\n';
}

struct TSingleInstanceServer::TImpl {
  struct TConnection {
    QPointer<QLocalSocket> socket;
    std::string buffer;
    // The sender closed its end; bytes it left are still handled.
    bool ended = false;
    // Nothing more is read: refused, or ended and handled to its last byte.
    bool done = false;
    // A message of this connection is in a host call.
    bool inHost = false;
  };

  TImpl(TInstanceMode mode, ISingleInstanceHost& host) : mode(mode), host(host) {}

  void Accept();
  void Pump();
  // Handles a whole message; false when the server went away meanwhile.
  [[nodiscard]] bool Handle(const SInstanceMessage& message, uint32_t& reply);
  void Refuse(TConnection& connection, const std::string& reason);
  void Sweep();

  TInstanceMode mode;
  ISingleInstanceHost& host;
  TInstanceMutex mutex;
  std::unique_ptr<QLocalServer> server;
  // Owned here, so that a connection that ends while a message of another is
  // handled is only marked and swept afterwards.
  std::vector<std::unique_ptr<TConnection>> connections;
  // One host call at a time over all connections: a file open that shows a
  // modal box runs the event loop, and the next file must wait for it.
  bool busy = false;
  // Expires when the server is destroyed during a host call.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

void TSingleInstanceServer::TImpl::Accept() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    auto connection = std::make_unique<TConnection>();
    connection->socket = socket;
    TConnection* raw = connection.get();
    connections.push_back(std::move(connection));
    QObject::connect(socket, &QLocalSocket::readyRead, server.get(), [this] { Pump(); });
    QObject::connect(socket, &QLocalSocket::disconnected, server.get(), [this, raw] {
      for (const auto& c : connections) {
        if (c.get() != raw || !c->socket) continue;
        c->buffer += c->socket->readAll().toStdString();
        c->ended = true;
        c->socket->deleteLater();
      }
      Pump();
    });
  }
  Pump();
}

void TSingleInstanceServer::TImpl::Refuse(TConnection& connection, const std::string& reason) {
  connection.done = true;
  connection.buffer.clear();
  host.ReportRefusedMessage("A message from another start was refused: " + reason + ".");
  if (QLocalSocket* socket = connection.socket; socket && !connection.ended) {
    const std::string answer = EncodeReply(kRefusedReply);
    socket->write(answer.data(), qint64(answer.size()));
    socket->flush();
    // Waits for the answer to be written, then ends the connection.
    socket->disconnectFromServer();
  }
}

bool TSingleInstanceServer::TImpl::Handle(const SInstanceMessage& message, uint32_t& reply) {
  const std::weak_ptr<bool> watch = alive;
  switch (message.kind) {
    case TInstanceMessageKind::Query: reply = queryReply(mode, message.parameter); return true;
    case TInstanceMessageKind::OpenFile: {
      const bool opened = host.OpenHandedOverFile(message.path);
      if (watch.expired()) return false;
      if (opened) host.BringToFront();
      if (watch.expired()) return false;
      reply = kDoneReply;
      return true;
    }
    case TInstanceMessageKind::Front:
      host.BringToFront();
      if (watch.expired()) return false;
      reply = kDoneReply;
      return true;
  }
  return true;
}

void TSingleInstanceServer::TImpl::Pump() {
  // Inside a host call (a modal box runs the event loop) only queries are
  // answered: they call nothing, and a second start that waits on them would
  // otherwise give up and start a window of its own. Its files wait.
  const bool nested = busy;
  busy = true;
  const std::weak_ptr<bool> watch = alive;
  bool progress = true;
  while (progress) {
    progress = false;
    // By index: a host call may accept new connections.
    for (size_t i = 0; i < connections.size(); ++i) {
      TConnection* c = connections[i].get();
      // The connection whose message is in a host call gets no answer before
      // that one, so its answers keep their order.
      if (c->done || c->inHost) continue;
      if (c->socket && !c->ended) c->buffer += c->socket->readAll().toStdString();
      const SFrameTake take = TakeInstanceMessage(c->buffer);
      if (take.status == TFrameStatus::Incomplete) {
        // The sender went in the middle of a frame: a message cut short.
        if (c->ended) {
          if (!c->buffer.empty())
            host.ReportRefusedMessage("A message from another start was cut short after " +
                                      std::to_string(c->buffer.size()) + " bytes.");
          c->done = true;
        }
        continue;
      }
      if (take.status == TFrameStatus::Refused) {
        Refuse(*c, take.reason);
        continue;
      }
      if (nested && take.message.kind != TInstanceMessageKind::Query) continue;
      c->buffer.erase(0, take.used);
      uint32_t reply = 0;
      c->inHost = true;
      if (!Handle(take.message, reply) || watch.expired()) return;  // the server is gone
      // Close during the host call drops every connection.
      if (i >= connections.size() || connections[i].get() != c) break;
      c->inHost = false;
      if (!c->done && !c->ended && c->socket) {
        const std::string answer = EncodeReply(reply);
        c->socket->write(answer.data(), qint64(answer.size()));
        c->socket->flush();
      }
      progress = true;
    }
  }
  if (nested) return;
  busy = false;
  Sweep();
}

void TSingleInstanceServer::TImpl::Sweep() {
  std::erase_if(connections, [](const std::unique_ptr<TConnection>& c) {
    return c->done && (!c->socket || c->socket->state() == QLocalSocket::UnconnectedState);
  });
}

// ---------------------------------------------------------------------------

TSingleInstanceServer::TSingleInstanceServer(TInstanceMode mode, ISingleInstanceHost& host)
    : m_impl(std::make_unique<TImpl>(mode, host)) {}

TSingleInstanceServer::~TSingleInstanceServer() { Close(); }

bool TSingleInstanceServer::Listen(TInstanceMutex mutex, std::string& error) {
  Close();
  if (!mutex.Held()) {
    error = "the single-instance mutex is not held";
    return false;
  }
  const QString path = QString::fromStdString(mutex.SocketPath());
  // Holding the mutex, no running instance can own a socket file here: what
  // is there was left by one that crashed.
  QLocalServer::removeServer(path);
  auto server = std::make_unique<QLocalServer>();
  // Made under a private name with mode 0700 and renamed into place, so the
  // socket is never open to others, not even for a moment.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    error = mutex.SocketPath() + ": " + server->errorString().toStdString();
    return false;
  }
  TImpl& impl = *m_impl;
  QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [&impl] { impl.Accept(); });
  impl.server = std::move(server);
  impl.mutex = std::move(mutex);
  return true;
}

bool TSingleInstanceServer::Listening() const { return m_impl->server && m_impl->server->isListening(); }

void TSingleInstanceServer::Close() {
  TImpl& impl = *m_impl;
  impl.connections.clear();
  if (impl.server) {
    impl.server->close();  // removes the socket file
    impl.server.reset();   // and with it the open connections
  }
  impl.mutex.Release();
}
