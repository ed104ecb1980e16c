#pragma once

#include "IntranetRequest.h"

#include <QString>

class SavedContacts;

// What a request is answered against besides itself.
struct IntranetPageContext {
    SavedContacts& contacts;
    QString password;         // the Setup page's password; empty means none
    QString serviceDomain;    // the online service's domain
    QString& sessionPassword; // the client's remembered "Password", updated by the request
};

// Builds the answer to one request: the entry page with the top-level folders, a folder's
// sub-folders and members, a contact's picture or icon, or the login form, as HTML or WML.
// Without the right password nothing but the login form goes out, and a picture is refused.
IntranetAnswer AnswerIntranetRequest(const IntranetRequest& request,
                                     const IntranetPageContext& context);
