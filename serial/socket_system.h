#pragma once
// The system's own socket declarations (getaddrinfo, addrinfo, AF_UNSPEC...) for the shared code
// above the socket calls of serial/socket.h. Private to the serial layer.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif
