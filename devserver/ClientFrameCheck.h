#pragma once

// RFC 6455 has a client mask every frame it sends, and a server close a connection whose frame
// is not masked with 1002 (protocol error). Qt's WebSocket closes a connection for the other
// protocol faults (reserved bits, unknown opcodes, oversized control frames) but takes an
// unmasked frame as it comes, so the stand-in reads the frame headers of each WebSocket
// connection itself, in the network's buffer, before the connection takes the bytes in:
//
//   devserver::closeOnUnmaskedFrames(webSocket, itsTcpConnection);   // once upgraded
//
// The connection takes in only bytes whose headers were read. At the first frame without the
// mask bit, nothing from that frame on reaches the WebSocket, the WebSocket stops handing on
// messages, and the connection is closed with 1002.

class QTcpSocket;
class QWebSocket;

namespace devserver {

void closeOnUnmaskedFrames(QWebSocket *socket, QTcpSocket *connection);

}  // namespace devserver
