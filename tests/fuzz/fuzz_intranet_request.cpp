// The intranet's request handler over requests made of the fuzzer's lines: the Accept header,
// the Host header, the path, then one parameter per line ("h1=directory", "h11=password"),
// answered from a few contacts filed in folders and groups. Whatever the request, no contact
// leaves without the password.
#include "ContactStore.h"
#include "FuzzInput.h"
#include "IntranetPages.h"
#include "SavedContacts.h"

#include <QFileInfo>

namespace {

const QString Password = QStringLiteral("secret");

struct ServedContacts {
    ContactStore store;
    SavedContacts saved{QFileInfo(store.dataFile(ContactTables::PhotosFile)).path()};

    ServedContacts()
    {
        store.add(NewContact(QStringLiteral("Ann Lee")).in(QStringLiteral("GROUP:\\Friends")));
        store.add(NewContact(QStringLiteral("Bob Stone"))
                      .in(QStringLiteral("C:\\Photos\\2004"))
                      .in(QStringLiteral("GROUP:\\Friends")));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_intranet_request";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static ServedContacts served;

    const QStringList lines = QString::fromUtf8(fuzzBytes(data, size)).split(QLatin1Char('\n'));
    IntranetRequest request;
    request.accept = lines.value(0);
    request.host = lines.value(1);
    request.path = lines.value(2);
    request.entries = lines.mid(3);
    QString session;
    const IntranetAnswer answer = AnswerIntranetRequest(
        request, {served.saved, Password, QStringLiteral("veltrano.example"), session});
    const bool granted = session == Password;
    if (!granted && (answer.body.contains("Ann Lee") || answer.body.contains("Bob Stone")))
        __builtin_trap(); // a contact shown to a client without the password
    return 0;
}
