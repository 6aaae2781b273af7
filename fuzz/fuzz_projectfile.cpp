// libFuzzer target: any bytes go through the project-file reader, which must
// answer with a project or a reason and never crash, hang or over-allocate.
// A project it accepts must survive a write and a second read unchanged.

#include "core/model/datanodes.h"
#include "core/project/projectfile.h"
#include "core/project/projectroots.h"
#include "core/project/propertybag.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Reads every entry of a bag and of every bag nested in it, so that the
// bag reader is exercised beyond the keys the project reader asks for.
void walk(const PropertyBag &bag)
{
    for (int i = 0; i < bag.count(); ++i) {
        const QString key = bag.keyAt(i);
        if (bag.typeOf(key) != PropertyValue::Type::Bytes) {
            (void)bag.ReadProperty(key);
            continue;
        }
        PropertyBag nested;
        if (bag.ReadBag(key, &nested, nullptr))
            walk(nested);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ProjectRoots first;
    const ProjectFile::ReadResult result =
        ProjectFile::read(bytes, first.compilers, first.variables);
    if (result.ok != result.error.isEmpty())
        std::abort();
    if (result.ok) {
        if (result.version < 1 || result.version > 3)
            std::abort();
        const QByteArray written = ProjectFile::write(first.compilers, first.variables);
        ProjectRoots second;
        if (!ProjectFile::read(written, second.compilers, second.variables).ok)
            std::abort();
        if (ProjectFile::write(second.compilers, second.variables) != written)
            std::abort();
    }
    PropertyBag bag;
    if (bag.setContents(bytes, nullptr))
        walk(bag);
    return 0;
}
