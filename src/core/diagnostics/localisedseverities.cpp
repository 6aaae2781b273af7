/*
 * Turns the translated words of gcc, gfortran and make into a severity lookup and into pieces of
 * regular expressions. One constant table feeds all of it: severityOf hashes the rows that are
 * severity words, alternatives joins the rows of a family, and directoryAlternatives serves what
 * directoryForms makes of make's directory formats. Results are built on first use and kept in
 * function statics, so the functions can be called in any order. The fixed results rely on C++
 * initialising a local static once, even with several threads; the cache in alternatives grows
 * with the families asked for and so has a mutex.
 */
#include "core/diagnostics/localisedseverities.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

using Severity = Diagnostic::Severity;

// One row of the table below. The rows fill the fields by position, so a change of their order
// here has to be made in the rows and in whatever writes them. family decides which function picks
// a row up, and it is compared as a whole: "make" does not take in "make-stop".
struct Word
{
    const char *family; // gcc, gfortran, make, make-stop, make-enter, make-leave
    // Tells a reader where the row comes from; the functions here select by family and do not look
    // at it. A word therefore counts in whatever language the build ran.
    const char *language;
    // Null-terminated UTF-16, compared with its case: "fejl" and "Fejl" need a row each. In the
    // make-enter and make-leave rows it is a format with two %s, make's name and then the folder.
    const char16_t *text;
    // Read by severityOf alone, which skips make-stop, make-enter and make-leave, so in those rows
    // the value has no effect.
    Severity severity;
};

// Made by scripts/localised-severities from the message catalogues of
// gcc-12-locales (gcc-12.mo, which holds gfortran's messages too) and make
// (make.mo) as Debian 12 installs them; run it again to refresh the rows.
// A word that two languages share is listed once.
constexpr Word Words[] = {
    {"gcc", "da", u"fejl", Severity::Error},
    {"gcc", "da", u"advarsel", Severity::Warning},
    {"gcc", "da", u"bemærk", Severity::Note},
    {"gcc", "da", u"fatal fejl", Severity::Error},
    {"gfortran", "da", u"Fejl", Severity::Error},
    {"gfortran", "da", u"Advarsel", Severity::Warning},
    {"gfortran", "da", u"Fatal fejl", Severity::Error},
    {"gcc", "de", u"Fehler", Severity::Error},
    {"gcc", "de", u"Warnung", Severity::Warning},
    {"gcc", "de", u"Anmerkung", Severity::Note},
    {"gcc", "de", u"schwerwiegender Fehler", Severity::Error},
    {"gfortran", "de", u"Fehler", Severity::Error},
    {"gfortran", "de", u"Warnung", Severity::Warning},
    {"gfortran", "de", u"Schwerwiegender Fehler", Severity::Error},
    {"gcc", "el", u"σφάλμα", Severity::Error},
    {"gcc", "el", u"προειδοποίηση", Severity::Warning},
    {"gcc", "el", u"σημείωση", Severity::Note},
    {"gcc", "el", u"μοιραίο σφάλμα", Severity::Error},
    {"gcc", "es", u"aviso", Severity::Warning},
    {"gcc", "es", u"nota", Severity::Note},
    {"gcc", "es", u"error fatal", Severity::Error},
    {"gfortran", "es", u"Aviso", Severity::Warning},
    {"gfortran", "es", u"Error Fatal", Severity::Error},
    {"gcc", "fi", u"virhe", Severity::Error},
    {"gcc", "fi", u"varoitus", Severity::Warning},
    {"gcc", "fi", u"huom", Severity::Note},
    {"gcc", "fi", u"vakava virhe", Severity::Error},
    {"gfortran", "fi", u"Virhe", Severity::Error},
    {"gfortran", "fi", u"Varoitus", Severity::Warning},
    {"gfortran", "fi", u"Vakava virhe", Severity::Error},
    {"gcc", "fr", u"erreur", Severity::Error},
    {"gcc", "fr", u"attention", Severity::Warning},
    {"gcc", "fr", u"erreur fatale", Severity::Error},
    {"gfortran", "fr", u"Erreur", Severity::Error},
    {"gfortran", "fr", u"Avertissement", Severity::Warning},
    {"gfortran", "fr", u"Erreur fatale", Severity::Error},
    {"gcc", "hr", u"greška", Severity::Error},
    {"gcc", "hr", u"upozorenje", Severity::Warning},
    {"gcc", "hr", u"napomena", Severity::Note},
    {"gcc", "hr", u"fatalna greška", Severity::Error},
    {"gfortran", "hr", u"Greška", Severity::Error},
    {"gfortran", "hr", u"Upozorenje", Severity::Warning},
    {"gfortran", "hr", u"Fatalna greška", Severity::Error},
    {"gcc", "id", u"peringatan", Severity::Warning},
    {"gcc", "id", u"catatan", Severity::Note},
    {"gcc", "ja", u"エラー", Severity::Error},
    {"gcc", "ja", u"警告", Severity::Warning},
    {"gcc", "ja", u"備考", Severity::Note},
    {"gcc", "ja", u"致命的エラー", Severity::Error},
    {"gcc", "nl", u"fout", Severity::Error},
    {"gcc", "nl", u"let op", Severity::Warning},
    {"gcc", "nl", u"fatale fout", Severity::Error},
    {"gcc", "ru", u"ошибка", Severity::Error},
    {"gcc", "ru", u"предупреждение", Severity::Warning},
    {"gcc", "ru", u"замечание", Severity::Note},
    {"gcc", "ru", u"фатальная ошибка", Severity::Error},
    {"gfortran", "ru", u"ошибка", Severity::Error},
    {"gfortran", "ru", u"Предупреждение", Severity::Warning},
    {"gfortran", "ru", u"Фатальная ошибка", Severity::Error},
    {"gcc", "sr", u"грешка", Severity::Error},
    {"gcc", "sr", u"упозорење", Severity::Warning},
    {"gcc", "sr", u"напомена", Severity::Note},
    {"gcc", "sr", u"кобна грешка", Severity::Error},
    {"gcc", "sv", u"fel", Severity::Error},
    {"gcc", "sv", u"varning", Severity::Warning},
    {"gcc", "sv", u"anm", Severity::Note},
    {"gcc", "sv", u"ödesdigert fel", Severity::Error},
    {"gfortran", "sv", u"Fel", Severity::Error},
    {"gfortran", "sv", u"Varning", Severity::Warning},
    {"gfortran", "sv", u"Ödesdigert fel", Severity::Error},
    {"gcc", "tr", u"hata", Severity::Error},
    {"gcc", "tr", u"UYARI", Severity::Warning},
    {"gcc", "tr", u"bilgi", Severity::Note},
    {"gcc", "tr", u"ölümcül hata", Severity::Error},
    {"gfortran", "tr", u"Hata", Severity::Error},
    {"gcc", "uk", u"помилка", Severity::Error},
    {"gcc", "uk", u"попередження", Severity::Warning},
    {"gcc", "uk", u"зауваження", Severity::Note},
    {"gcc", "uk", u"критична помилка", Severity::Error},
    {"gfortran", "uk", u"Помилка", Severity::Error},
    {"gfortran", "uk", u"Попередження", Severity::Warning},
    {"gfortran", "uk", u"Критична помилка", Severity::Error},
    {"gcc", "vi", u"lỗi", Severity::Error},
    {"gcc", "vi", u"cảnh báo", Severity::Warning},
    {"gcc", "vi", u"ghi chú", Severity::Note},
    {"gcc", "vi", u"lỗi nghiêm trọng", Severity::Error},
    {"gfortran", "vi", u"Lỗi", Severity::Error},
    {"gfortran", "vi", u"Cảnh báo", Severity::Warning},
    {"gfortran", "vi", u"Lỗi nghiêm trọng", Severity::Error},
    {"gcc", "zh_CN", u"错误", Severity::Error},
    {"gcc", "zh_CN", u"附注", Severity::Note},
    {"gcc", "zh_CN", u"致命错误", Severity::Error},
    {"gfortran", "zh_CN", u"错误", Severity::Error},
    {"gfortran", "zh_CN", u"警告", Severity::Warning},
    {"gfortran", "zh_CN", u"致命错误", Severity::Error},
    {"gcc", "zh_TW", u"錯誤", Severity::Error},
    {"gcc", "zh_TW", u"附註", Severity::Note},
    {"gcc", "zh_TW", u"嚴重錯誤", Severity::Error},
    {"make", "bg", u"ПРЕДУПРЕЖДЕНИЕ", Severity::Warning},
    {"make-stop", "bg", u"Край.", Severity::Error},
    {"make-enter", "bg", u"%s: влизане в директория „%s“", Severity::Note},
    {"make-leave", "bg", u"%s: излизане от директория „%s“", Severity::Note},
    {"make", "cs", u"pozor", Severity::Warning},
    {"make-stop", "cs", u"Konec.", Severity::Error},
    {"make-enter", "cs", u"%s: Vstupuje se do adresáře „%s“", Severity::Note},
    {"make-leave", "cs", u"%s: Opouští se adresář „%s“", Severity::Note},
    {"make", "da", u"advarsel", Severity::Warning},
    {"make-enter", "da", u"%s: Går til katalog \"%s\"", Severity::Note},
    {"make-leave", "da", u"%s: Forlader katalog \"%s\"", Severity::Note},
    {"make", "de", u"Warnung", Severity::Warning},
    {"make-stop", "de", u"Schluss.", Severity::Error},
    {"make-enter", "de", u"%s: Verzeichnis „%s“ wird betreten", Severity::Note},
    {"make-leave", "de", u"%s: Verzeichnis „%s“ wird verlassen", Severity::Note},
    {"make", "es", u"atención", Severity::Warning},
    {"make-stop", "es", u"Alto.", Severity::Error},
    {"make-enter", "es", u"%s: se entra en el directorio '%s'", Severity::Note},
    {"make-leave", "es", u"%s: se sale del directorio '%s'", Severity::Note},
    {"make", "fi", u"varoitus", Severity::Warning},
    {"make-stop", "fi", u"Seis.", Severity::Error},
    {"make-enter", "fi", u"%s: Siirrytään hakemistoon ”%s”", Severity::Note},
    {"make-leave", "fi", u"%s: Poistutaan hakemistosta ”%s”", Severity::Note},
    {"make", "fr", u"avertissement", Severity::Warning},
    {"make-stop", "fr", u"Arrêt.", Severity::Error},
    {"make-enter", "fr", u"%s : on entre dans le répertoire « %s »", Severity::Note},
    {"make-leave", "fr", u"%s : on quitte le répertoire « %s »", Severity::Note},
    {"make", "ga", u"rabhadh", Severity::Warning},
    {"make-enter", "ga", u"%s: Ag dul isteach i gcomhadlann '%s'", Severity::Note},
    {"make-leave", "ga", u"%s: Ag dul amach as comhadlann '%s'", Severity::Note},
    {"make", "gl", u"aviso", Severity::Warning},
    {"make-stop", "gl", u"Detido.", Severity::Error},
    {"make", "he", u"החנזנ הרושה תרתי ;NUL ות יתשגפ", Severity::Warning},
    {"make", "hr", u"upozorenje", Severity::Warning},
    {"make-stop", "hr", u"Zaustavljeno.", Severity::Error},
    {"make-enter", "hr", u"%s: Ulazi se u direktorij „%s“", Severity::Note},
    {"make-leave", "hr", u"%s: Izlazi se iz direktorija „%s“", Severity::Note},
    {"make", "id", u"peringatan", Severity::Warning},
    {"make-stop", "id", u"Berhenti.", Severity::Error},
    {"make-enter", "id", u"%s: Memasuki direktori '%s'", Severity::Note},
    {"make-leave", "id", u"%s: Meninggalkan direktori '%s'", Severity::Note},
    {"make", "it", u"attenzione", Severity::Warning},
    {"make-stop", "it", u"Arresto.", Severity::Error},
    {"make-enter", "it", u"%s: ingresso nella directory «%s»", Severity::Note},
    {"make-leave", "it", u"%s: uscita dalla directory «%s»", Severity::Note},
    {"make", "ja", u"警告", Severity::Warning},
    {"make-stop", "ja", u"中止.", Severity::Error},
    {"make-enter", "ja", u"%s: ディレクトリ '%s'　に入ります", Severity::Note},
    {"make-leave", "ja", u"%s: ディレクトリ '%s' から出ます", Severity::Note},
    {"make", "ko", u"경고", Severity::Warning},
    {"make-stop", "ko", u"멈춤.", Severity::Error},
    {"make-enter", "ko", u"%s: 디렉터리 '%s' 들어감", Severity::Note},
    {"make-leave", "ko", u"%s: 디렉터리 '%s' 나감", Severity::Note},
    {"make-stop", "lt", u"Pabaiga.", Severity::Error},
    {"make", "nl", u"Waarschuwing", Severity::Warning},
    {"make-stop", "nl", u"Gestopt.", Severity::Error},
    {"make-enter", "nl", u"%s: Map '%s' wordt binnengegaan", Severity::Note},
    {"make-leave", "nl", u"%s: Map '%s' wordt verlaten", Severity::Note},
    {"make", "pl", u"uwaga", Severity::Warning},
    {"make-stop", "pl", u"Stop.", Severity::Error},
    {"make-enter", "pl", u"%s: Wejście do katalogu '%s'", Severity::Note},
    {"make-leave", "pl", u"%s: Opuszczenie katalogu '%s'", Severity::Note},
    {"make-stop", "pt", u"Parar.", Severity::Error},
    {"make-enter", "pt", u"%s: a entrar na pasta \"%s\"", Severity::Note},
    {"make-leave", "pt", u"%s: a sair da pasta \"%s\"", Severity::Note},
    {"make-stop", "pt_BR", u"Pare.", Severity::Error},
    {"make-enter", "pt_BR", u"%s: Entrando no diretório '%s'", Severity::Note},
    {"make-leave", "pt_BR", u"%s: Saindo do diretório '%s'", Severity::Note},
    {"make", "ru", u"предупреждение", Severity::Warning},
    {"make-stop", "ru", u"Останов.", Severity::Error},
    {"make-enter", "ru", u"%s: вход в каталог «%s»", Severity::Note},
    {"make-leave", "ru", u"%s: выход из каталога «%s»", Severity::Note},
    {"make", "sr", u"упозорење", Severity::Warning},
    {"make-stop", "sr", u"Стајем.", Severity::Error},
    {"make-enter", "sr", u"%s: Улазим у директоријум „%s“", Severity::Note},
    {"make-leave", "sr", u"%s: Напуштам директоријум „%s“", Severity::Note},
    {"make", "sv", u"varning", Severity::Warning},
    {"make-stop", "sv", u"Stannar.", Severity::Error},
    {"make-enter", "sv", u"%s: Går till katalogen ”%s”", Severity::Note},
    {"make-leave", "sv", u"%s: Lämnar katalogen ”%s”", Severity::Note},
    {"make", "tr", u"uyarı", Severity::Warning},
    {"make-stop", "tr", u"Durdu.", Severity::Error},
    {"make", "uk", u"попередження", Severity::Warning},
    {"make-stop", "uk", u"Зупинка.", Severity::Error},
    {"make-enter", "uk", u"%s: входимо до каталогу «%s»", Severity::Note},
    {"make-leave", "uk", u"%s: Залишаю каталог \"%s\"", Severity::Note},
    {"make", "vi", u"cảnh báo", Severity::Warning},
    {"make-stop", "vi", u"Dừng.", Severity::Error},
    {"make-enter", "vi", u"%s: Vào thư mục “%s”", Severity::Note},
    {"make-leave", "vi", u"%s: Rời thư mục “%s”", Severity::Note},
    {"make-stop", "zh_CN", u"。 停止。", Severity::Error},
    {"make-enter", "zh_CN", u"%s: 进入目录“%s”", Severity::Note},
    {"make-leave", "zh_CN", u"%s: 离开目录“%s”", Severity::Note},
    {"make-enter", "zh_TW", u"%s: 進入目錄「%s」", Severity::Note},
    {"make-leave", "zh_TW", u"%s: 離開目錄「%s」", Severity::Note},
};

// Declared ahead because directoryAlternatives calls it, while its body stands in the second
// unnamed namespace at the end.
QString directoryForms(bool entering);

} // namespace

namespace LocalisedSeverities {

// Looks the whole word up as it stands, with no trimming or change of case. The table holds no
// plain English "error" or "warning", so these give nullopt and the caller has to know them
// itself.
std::optional<Severity> severityOf(QStringView word)
{
    // Filled by the first call and const from then on, which lets several threads look words up
    // without a lock.
    static const QHash<QString, Severity> severities = [] {
        QHash<QString, Severity> table;
        for (const Word &w : Words) {
            // make's warning words are taken too, so "avertissement" gives Warning. "Schluss." and
            // the directory formats stay out, as they are not severity words. Where a word has
            // several rows the last one inserted wins, so rows that share a text must agree on the
            // severity, as those of "Warnung" do.
            if (qstrcmp(w.family, "gcc") == 0 || qstrcmp(w.family, "gfortran") == 0 ||
                qstrcmp(w.family, "make") == 0)
                table.insert(QString::fromUtf16(w.text), w.severity);
        }
        return table;
    }();
    // The keys are QStrings, so the view is copied into one for the lookup.
    const auto it = severities.constFind(word.toString());
    if (it == severities.constEnd())
        return std::nullopt;
    return *it;
}

// Picks the rows of family, escapes them and joins them with "|". The result has no group around
// it: the caller must put it inside one, or the "|" would split the caller's whole pattern.
QString alternatives(const char *family)
{
    // Asked for by every new scanner: made once per family.
    static QMutex mutex;
    // Keyed by the bytes of the name and not by the pointer, so equal names from different places
    // share an entry.
    static QHash<QByteArray, QString> made;
    const QMutexLocker lock(&mutex);
    // Adds an empty entry when the family is new. The reference stays good because the lock is
    // held to the end and nothing else is inserted meanwhile; the returned copy is also made
    // before the lock is released.
    QString &result = made[QByteArray(family)];
    // An empty text stands for "not made yet". A family without rows thus gives an empty string
    // and goes through the table again at the next call.
    if (!result.isEmpty())
        return result;
    QStringList texts;
    // "gcc" brings gfortran's rows along, so both "erreur" and "Erreur" are in its result. Asking
    // for "gfortran" gives that family's rows alone.
    const bool gcc = qstrcmp(family, "gcc") == 0;
    for (const Word &w : Words) {
        // Escaping makes the full stop of "Schluss." match just a full stop and not any character.
        if (qstrcmp(w.family, family) == 0 || (gcc && qstrcmp(w.family, "gfortran") == 0))
            texts.append(QRegularExpression::escape(QString::fromUtf16(w.text)));
    }
    // "Fehler" has a gcc row and a gfortran row and would otherwise stand in the pattern twice.
    // The sort that follows compares escaped lengths, which is enough: a text that begins with
    // another is also the longer one once escaped, so "erreur fatale" comes before "erreur". Texts
    // of equal length may end up in any order, since neither can be the beginning of the other.
    texts.removeDuplicates();
    // The longest first, so that "schwerwiegender Fehler" is not read as "Fehler".
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Writes through the reference into the cache, so the next call for this family returns early.
    result = texts.join(u'|');
    return result;
}

QString directoryAlternatives(bool entering)
{
    // The first call makes both directions, with leaving at index 0 and entering at index 1.
    static const QString made[2] = {directoryForms(false), directoryForms(true)};
    return made[entering ? 1 : 0];
}

} // namespace LocalisedSeverities

namespace {

// Changes each format of one direction into a pattern: the text before the folder, a named group
// for the folder, the text after it. For the German "%s: Verzeichnis „%s“ wird betreten" the
// second %s is at 17, so the text before it is ": Verzeichnis „", cut down to "Verzeichnis „", and
// the text after it is "“ wird betreten". Being the fourth entering row, it gets the group dirE3.
QString directoryForms(bool entering)
{
    QStringList forms;
    // Counts the forms that were accepted, not the table rows, so the group names run on without
    // gaps.
    int group = 0;
    for (const Word &w : Words) {
        if (qstrcmp(w.family, entering ? "make-enter" : "make-leave") != 0)
            continue;
        // "%s: Verzeichnis „%s“ wird betreten": the first %s is make's name.
        QString form = QString::fromUtf16(w.text);
        // The search for the folder starts behind the first %s, or it would find that one again.
        const qsizetype name = form.indexOf(QLatin1String("%s"));
        const qsizetype folder = form.indexOf(QLatin1String("%s"), name + 2);
        // Accepts just the formats that begin with make's name and name a folder after it. The
        // cuts below depend on this: they take 2 as the end of the first %s, and folder is then at
        // least 2, so the length folder - 2 is not negative.
        if (name != 0 || folder < 0)
            continue;
        // What follows make's name: its colon (": ", " : ") is matched by
        // the caller.
        QStringView before = QStringView(form).sliced(2, folder - 2);
        // Takes one character a round, so " : " goes in three. isSpace also covers no-break
        // spaces, and U+FF1A is the full-width colon. before is a view into form, which must not
        // change until the view has been escaped.
        while (!before.isEmpty() &&
               (before.front().isSpace() || before.front() == u':' || before.front() == u'\uff1a'))
            before = before.sliced(1);
        // Holds at least the closing quote in the table's formats, so the folder group has
        // something to stop at.
        const QString after = form.sliced(folder + 2);
        QString pattern = QRegularExpression::escape(before);
        // E and L keep the two directions apart, because a caller may put both into one expression
        // and a group name may occur there once. The group is greedy: a folder whose own name
        // holds the closing quote is still captured up to the last place where the rest fits.
        pattern += QStringLiteral("(?<dir%1%2>.*)").arg(entering ? u'E' : u'L').arg(group++);
        // The two texts are escaped separately from the group, whose brackets have to keep their
        // meaning. Nothing anchors the end here, so that is left to the caller.
        pattern += QRegularExpression::escape(after);
        forms.append(pattern);
    }
    forms.removeDuplicates();
    return forms.join(u'|');
}

} // namespace
