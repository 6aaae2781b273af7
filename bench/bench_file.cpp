// Saves and opens a project of 100,000 nodes and compares each with the same
// tree written and parsed as JSON by QJsonDocument, in the same run.

#include "benchsupport.h"
#include "core/model/datanodes.h"
#include "core/project/fileaccess.h"
#include "core/project/projectfile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Passes of the loop in main. Each pass takes one sample of all six timings, ours and JSON by
// turns, so a slow spell of the machine touches both sides, and the medians drop single outliers.
constexpr int Runs = 9;

// 2,000 compilers with 4 parameters of 5 values each (50,000 nodes) and
// 5,000 variables with 9 values each (50,000 nodes).
void buildProject(DataNodes &compilers, DataNodes &variables)
{
    for (int c = 1; c <= 2000; ++c) {
        DataNode *compiler = compilers.Add(QStringLiteral("/usr/bin/compiler-%1").arg(c));
        for (int p = 1; p <= 4; ++p) {
            DataNode *param = compiler->Childs()->Add(QStringLiteral("--option-%1=").arg(p));
            for (int v = 1; v <= 5; ++v)
                param->Childs()->Add(QStringLiteral("${SRC%1}/Datei-%2.c").arg(v).arg(c));
        }
        // Compilers 7, 14 and so on up to 1995, 285 in all, are inactive, so both states of the
        // flag occur in the files.
        if (c % 7 == 0)
            compiler->SetActive(false);
    }
    for (int n = 1; n <= 5000; ++n) {
        DataNode *variable = variables.Add(QStringLiteral("VAR%1").arg(n));
        for (int v = 1; v <= 9; ++v)
            variable->Childs()->Add(QStringLiteral("/home/user/projekt/größe/%1/%2").arg(n).arg(v));
    }
}

// Turns a collection into an array by calling itself for the children of each node. Active is
// written only when false; walkJson relies on this and reads a missing Active as true.
QJsonArray toJson(const DataNodes &collection)
{
    QJsonArray items;
    for (const DataNodePtr &node : collection) {
        QJsonObject object;
        object.insert(QLatin1StringView("Value"), node->Value());
        if (!node->Active())
            object.insert(QLatin1StringView("Active"), false);
        if (node->Childs())
            object.insert(QLatin1StringView("Childs"), toJson(*node->Childs()));
        items.append(object);
    }
    return items;
}

QByteArray writeJson(const DataNodes &compilers, const DataNodes &variables)
{
    QJsonObject file;
    file.insert(QLatin1StringView("_FileFormatDescription"),
                QStringLiteral("Kestrune File Version 0.2"));
    file.insert(QLatin1StringView("_FileFormatIdentification"), QStringLiteral("KESTRF#0003"));
    file.insert(QLatin1StringView("Compilers"), toJson(compilers));
    file.insert(QLatin1StringView("Variables"), toJson(variables));
    // Compact leaves out indentation and line breaks, so the JSON side is not slowed by bytes that
    // carry no data.
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

// Visits every node of the parsed JSON as a reader would; returns a checksum
// so that nothing is optimised away.
qint64 walkJson(const QJsonArray &items)
{
    // Each node adds the length of its text, plus 1 when active: an active node "VAR1" without
    // children adds 5.
    qint64 sum = 0;
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        sum += object.value(QLatin1StringView("Value")).toString().size();
        sum += object.value(QLatin1StringView("Active")).toBool(true) ? 1 : 0;
        const QJsonValue childs = object.value(QLatin1StringView("Childs"));
        if (childs.isArray())
            sum += walkJson(childs.toArray());
    }
    return sum;
}

using BenchSupport::median;
using BenchSupport::timeMs;

// Prints our median divided by the JSON median, so a ratio below 1 means ours is faster: 30 ms
// against 40 ms gives 0.750.
void report(const char *name, const std::vector<double> &ours, const std::vector<double> &json)
{
    const double a = median(ours);
    const double b = median(json);
    std::printf("%s median_ms=%.2f json_median_ms=%.2f runs=%d\n", name, a, b, Runs);
    std::printf("BENCH %s ratio=%.3f goal=1.0\n", name, a / b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    DataNodes compilers;
    compilers.SetDataNodesType(dnsCompilers);
    DataNodes variables;
    variables.SetDataNodesType(dnsVariables);
    buildProject(compilers, variables);

    const QString path = dir.filePath(QStringLiteral("bench.kst"));
    const QString jsonPath = dir.filePath(QStringLiteral("bench.json"));
    std::vector<double> save, saveJson, open, openJson, encode, encodeJson;
    // Collects a number from the open and encode steps and is printed at the end, so their results
    // count as used.
    qint64 sink = 0;
    // Gathers failures from all passes with |=, which still evaluates its right side, so every
    // step runs even after a failure. The check after the loop then ends the program before any
    // ratio is printed.
    bool failed = false;
    for (int run = 0; run < Runs; ++run) {
        // Saving comes first in the pass because the open steps below read the files written here
        // and by the JSON save.
        save.push_back(timeMs([&] {
            QString error;
            failed |= !ProjectFile::save(path, compilers, variables, &error);
        }));
        // The time covers building the JSON tree from the nodes as well as encoding and writing
        // it, since our save also starts from the nodes.
        saveJson.push_back(timeMs([&] {
            failed |= !FileAccess::writeAll(jsonPath, writeJson(compilers, variables), nullptr);
        }));
        // Fresh collections in each pass keep the nodes of one read from adding to the next. They
        // are local to the lambda, so their destructors run within the measured time.
        open.push_back(timeMs([&] {
            DataNodes c;
            c.SetDataNodesType(dnsCompilers);
            DataNodes v;
            v.SetDataNodesType(dnsVariables);
            const ProjectFile::ReadResult result = ProjectFile::readFile(path, c, v);
            failed |= !result.ok;
            sink += c.Count() + v.Count();
        }));
        // Parsing alone would leave the values unread, so the walk over both collections is part
        // of the time, as our reader also has to deliver every node.
        openJson.push_back(timeMs([&] {
            QByteArray bytes;
            failed |= !FileAccess::readAll(jsonPath, &bytes, nullptr);
            const QJsonObject file = QJsonDocument::fromJson(bytes).object();
            sink += file.value(QLatin1StringView("_FileFormatIdentification")).toString().size();
            sink += walkJson(file.value(QLatin1StringView("Compilers")).toArray());
            sink += walkJson(file.value(QLatin1StringView("Variables")).toArray());
        }));
        // These two repeat the encoding without touching the disk, which shows how much of the
        // save time is due to the file.
        encode.push_back(timeMs([&] { sink += ProjectFile::write(compilers, variables).size(); }));
        encodeJson.push_back(timeMs([&] { sink += writeJson(compilers, variables).size(); }));
    }
    if (failed) {
        std::fprintf(stderr, "a save or open failed\n");
        return 1;
    }
    std::printf("file nodes=100000 bytes=%lld json_bytes=%lld checksum=%lld\n",
                qint64(QFileInfo(path).size()), qint64(QFileInfo(jsonPath).size()), sink);
    report("file-save", save, saveJson);
    report("file-open", open, openJson);
    // Printed without the BENCH prefix and without a goal: this ratio is only there to help
    // explain file-save.
    std::printf("file-encode median_ms=%.2f json_median_ms=%.2f ratio=%.3f (in memory, no file)\n",
                median(encode), median(encodeJson), median(encode) / median(encodeJson));
    compilers.Dispose();
    variables.Dispose();
    return 0;
}
