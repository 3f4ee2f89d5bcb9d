#include "StartArguments.h"

namespace acc {

using namespace Qt::StringLiterals;

std::optional<StartRequest> parseStartArguments(const QStringList& arguments)
{
    StartRequest request;
    QStringList seen;
    bool havePath = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith(u'/')) {
            if (havePath || !seen.isEmpty() || a.isEmpty()) return std::nullopt;  // the path comes first, once
            request.path = a;
            havePath = true;
            continue;
        }
        const QString name = a.mid(1).toLower();
        if (seen.contains(name)) return std::nullopt;
        seen << name;
        if (name == u"nostartup"_s) {
            request.noStartup = true;
            continue;
        }
        QString* target = name == u"wrkgrp"_s ? &request.workgroup
                          : name == u"user"_s ? &request.user
                          : name == u"pwd"_s  ? &request.password
                                              : nullptr;
        if (!target || i + 1 >= arguments.size() || arguments[i + 1].startsWith(u'/')) return std::nullopt;
        *target = arguments[++i];
    }
    return request;
}

QString refusedCommandLineText()
{
    return u"The command line you used to start Microsoft Access contains an option that Microsoft Access "
           u"doesn't recognize.\n\nExit and restart Microsoft Access using valid command-line options."_s;
}

}  // namespace acc
