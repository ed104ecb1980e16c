#pragma once

#include <QString>

// Where the program's makers are found on the network: the online service's domain and web
// host, the developers' address for the e-mail labels of the help and "About" pages, and the
// SyncML server's support address.
namespace ProgramAddresses {

inline const QString ServiceDomain = QStringLiteral("veltrano.com");
// The service's web host: its domain with a "www" prefix.
inline QString ServiceWebHost()
{
    return QStringLiteral("www.") + ServiceDomain;
}
inline const QString DeveloperAddress = QStringLiteral("developers@veltrano.example");
// Where the phone settings window's link sends questions about the SyncML server.
inline const QString SyncMLSupportAddress = QStringLiteral("syncml@veltrano.example");

} // namespace ProgramAddresses
