#include "StartArguments.h"

namespace acc {

using namespace Qt::StringLiterals;

namespace {

// A switch is "/" and a bare word; "/" followed by a path (a folder
// separator or a dot in it) is a path, as file names here begin with "/".
bool isSwitch(const QString& a)
{
    if (!a.startsWith(u'/') || a.size() < 2) return false;
    const QString word = a.mid(1);
    return !word.contains(u'/') && !word.contains(u'\\') && !word.contains(u'.');
}

}  // namespace

std::optional<StartRequest> parseStartArguments(const QStringList& arguments)
{
    StartRequest request;
    QStringList seen;
    bool havePath = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!isSwitch(a)) {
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
        if (name == u"excl"_s) {
            request.exclusive = true;
            continue;
        }
        QString* target = name == u"wrkgrp"_s ? &request.workgroup
                          : name == u"user"_s ? &request.user
                          : name == u"pwd"_s  ? &request.password
                                              : nullptr;
        if (!target || i + 1 >= arguments.size() || isSwitch(arguments[i + 1])) return std::nullopt;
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
