// The command-line companion: batch work over the same logic as the program.
//
// Each subsystem declares its own commands in a table next to its logic
// (name, arguments, one-line summary, --help text, options and the function
// that runs it); the command-line program hands the subsystems' tables to
// runCommandLine, which prints the overall help from them and runs the named
// command. What every command shares lives here: one option parser, --help,
// the folder and number arguments, the messages and the exit codes.
#pragma once

#include "core/BatchDialogs.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace orvix {
class Database;
}

namespace orvix::cli {

inline const QString kProgram = QStringLiteral("Orvix_Szamla_Cli");

// Exit codes of every command.
enum ExitCode {
    Success = 0,
    Failed = 1,       // the action did not happen: nothing was written
    BadArguments = 2, // a bad command line: nothing was done
    Stopped = 3       // stopped part-way: what came before the stop was kept
};

// The options a command knows besides its positional arguments.
struct Options {
    QStringList values;     // "--name VALUE" or "--name=VALUE"
    QStringList repeatable; // those of values that may be given more than once
    QStringList switches;   // "--name" alone
};

// A command's arguments as parsed.
struct Arguments {
    QStringList positional;
    QMap<QString, QStringList> options; // every value given, in order
    QStringList switches;               // the switches given

    bool has(const QString& name) const { return options.contains(name) || switches.contains(name); }
    QString value(const QString& name) const { return options.value(name).value(0); }
    QStringList values(const QString& name) const { return options.value(name); }
};

struct Command {
    QString name;      // the command word: "new-document"
    QString arguments; // its arguments in the overall help: "DIR KEY FILE"
    QString summary;   // one line of the overall help
    QString help;      // the text of "COMMAND --help"
    Options options;
    // Runs the command on its parsed arguments; returns the exit code.
    std::function<int(const Arguments&)> run;
};
using CommandTable = std::vector<Command>;

// --help (or -h) anywhere among the arguments wins over every other argument.
bool wantsHelp(const QStringList& args);

// Splits the arguments of a command. A lone "-" is positional. Returns the
// Hungarian error text on a bad command line.
std::optional<QString> parseArguments(const QStringList& args, const Options& known, Arguments& parsed);

// The one folder argument of a command that takes nothing else positional.
std::optional<QString> folderArgument(const Arguments& parsed, const QString& command, QString& folder);

// Exactly count positional arguments; missing names what the command expects
// ("egy adatmappát és egy bizonylat gépi kódját várja (DIR KEY)").
std::optional<QString> positionalArguments(const Arguments& parsed, int count, const QString& missing);

// A whole number option within [low, high]; absent leaves value unchanged.
std::optional<QString> numberOption(const Arguments& parsed, const QString& name, qint64 low, qint64 high,
                                    qint64& value);
template <typename T>
std::optional<QString> numberOption(const Arguments& parsed, const QString& name, qint64 low, qint64 high,
                                    T& value) {
    qint64 number = qint64(value);
    const std::optional<QString> error = numberOption(parsed, name, low, high, number);
    if (!error)
        value = T(number);
    return error;
}

// A positive whole number (a key): empty when the text is not one.
std::optional<qint64> positiveKey(const QString& text);

// The data folder and a document's key of a command taking DIR KEY, or DIR
// KEY and one more argument when more names it: its accusative for the
// message and its name in the usage ("egy fájlt", "FILE"); that argument is
// positional[2].
struct MoreArgument {
    QString accusative;
    QString name;
};
std::optional<QString> folderAndKey(const Arguments& parsed, const QString& command, QString& folder, qint64& key,
                                    const std::optional<MoreArgument>& more = std::nullopt);

// A date option, 2026-12-10 or 2026.12.10; absent leaves date unchanged.
std::optional<QString> dateOption(const Arguments& parsed, const QString& name, QDate& date);
// The period of --from DATE --to DATE: both given, from not after to.
std::optional<QString> periodOptions(const Arguments& parsed, QDate& from, QDate& to);

// A line to standard output.
void print(const QString& text);
// "Hiba: text" to the error output.
void printError(const QString& text);
// "Figyelmeztetés: text" to the error output.
void printWarning(const QString& text);
// A bad command line: the message, a pointer to the command's help, exit code 2.
int badArguments(const QString& command, const QString& text);

// How a command opens its data folder: as it is, or, for the commands that
// write documents, with the unique indexes that guard the number sequences
// made sure of first (what that had to repair is told as a warning).
enum class Open { AsIs, GuardNumbers };

// Runs a command's work on a data folder opened in a connection of its own
// and returns the work's exit code. An engine error on opening or in the
// work is printed and the command fails (exit code 1); so is one of Errors,
// the refusals the command's logic throws (each with its Hungarian text()).
int onFolder(const QString& connection, const QString& folder, Open open,
             const std::function<int(Database&)>& work);

// The work, each of the refusals Error, More… printed as the command's failure.
template <typename Error, typename... More>
int failOn(Database& db, const std::function<int(Database&)>& work) {
    try {
        if constexpr (sizeof...(More) == 0)
            return work(db);
        else
            return failOn<More...>(db, work);
    } catch (const Error& e) {
        printError(e.text());
        return Failed;
    }
}

template <typename... Errors>
int onFolder(const QString& connection, const QString& folder, Open open,
             const std::function<int(Database&)>& work) {
    return onFolder(connection, folder, open, [&work](Database& db) { return failOn<Errors...>(db, work); });
}

// "A parancssor nem tud kérdésre válaszolni: question".
QString refusedQuestion(const QString& question);

// The dialogs of a command: messages go to the error output and are counted;
// whatever the logic would ask is refused by throwing Error with the text of
// refusedQuestion, which the command reports as its failure. A command that
// answers a known question itself overrides question().
template <typename Error>
class CommandDialogs : public BatchDialogs {
public:
    CommandDialogs() : BatchDialogs([](const QString& question) { throw Error(refusedQuestion(question)); }) {}
    void error(const QString& text) override {
        ++errors;
        BatchDialogs::error(text);
    }
    int errors = 0;
};

// The overall help, listing the commands of the tables in order.
QString programHelp(const std::vector<const CommandTable*>& tables);

// Runs the command named args[0] with the rest of args: its help when asked
// for, otherwise its run function on the parsed arguments.
int runCommand(const std::vector<const CommandTable*>& tables, const QStringList& args);

// The whole program: args[0] is the program's name, args[1] the command.
// Prints to stdout/stderr; returns the exit code.
int runCommandLine(const std::vector<const CommandTable*>& tables, const QStringList& args);

// Qt's own diagnostics ("QFSFileEngine::open: …") stay off the terminal of a
// script: every message the user is meant to read is printed by the commands
// in Hungarian. ORVIX_QT_MESSAGES=1 lets them through for developers.
void silenceQtMessages();

// The exit code the program ends with, given the command's own: once the
// engine reported a damaged data folder, no command ends with success (a
// list may have missed rows it could not read), and the damage is told
// unless an error message has told it already.
int endCommandLine(int exitCode);

} // namespace orvix::cli
