#pragma once

#include "core/model/datanodes.h"

#include <QStringList>

#include <memory>

// A Variables root built from a short text, for the substitution tests.
// Variables are separated by '|'; each is "NAME=v1,v2", "NAME" for one
// without values, a leading '-' makes the variable inactive and a leading
// '!' on a value makes that value inactive. Every other value is active; the
// model keeps only the last of them active.
inline std::unique_ptr<DataNodes> makeVariables(const QString &shape)
{
    auto root = std::make_unique<DataNodes>();
    root->SetDataNodesType(dnsVariables);
    if (shape.isEmpty())
        return root;
    for (QString row : shape.split(u'|')) {
        const bool inactive = row.startsWith(u'-');
        if (inactive)
            row.remove(0, 1);
        const qsizetype equals = row.indexOf(u'=');
        DataNode *variable = root->Add(row.left(equals));
        if (equals >= 0) {
            for (QString value : row.mid(equals + 1).split(u',')) {
                const bool valueInactive = value.startsWith(u'!');
                if (valueInactive)
                    value.remove(0, 1);
                variable->Childs()->Add(value)->SetActive(!valueInactive);
            }
        }
        variable->SetActive(!inactive);
    }
    return root;
}
