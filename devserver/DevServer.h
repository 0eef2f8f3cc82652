#pragma once

// The loopback marketplace stand-in. (Being built.)
namespace devserver {
class DevServer;
}
