// tavr2-data: packs the locality list into the quiz's data file, dumps a data file as CSV, checks either.
#include "tools/datatool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Arg(const QStringList& arguments, qsizetype i) { return arguments.value(i).toStdString(); }

int Pack(const QStringList& arguments) { return datatool::RunPack(Arg(arguments, 1), Arg(arguments, 2), std::cerr); }
int Dump(const QStringList& arguments) { return datatool::RunDump(Arg(arguments, 1), std::cout, std::cerr); }
int Check(const QStringList& arguments) { return datatool::RunCheck(Arg(arguments, 1), std::cout, std::cerr); }

struct TArgument {
    const char* Name;
    const char* Description;
};

struct TCommand {
    const char* Name;
    std::vector<TArgument> Arguments;
    const char* Description;
    int (*Run)(const QStringList& arguments);  // the command's name, then its arguments
};

const TCommand kCommands[] = {
    {"pack",
     {{"LIST.csv", "The locality list: the header lux,fra,ger,township,canton,ward, then one locality a line."},
      {"OUT.dat", "The data file to write."}},
     "Writes the localities of the list, in its order, as 131-byte records. Nothing is written unless "
     "check finds nothing in the list; an existing OUT.dat is replaced only by a complete file.",
     Pack},
    {"dump",
     {{"FILE.dat", "The data file to read."}},
     "Writes the records of the data file as CSV, with the header, to standard output; pack of that "
     "output gives the same bytes when the file's unused bytes are zero. A length byte above 25 or a "
     "trailing part-record is reported on standard error.",
     Dump},
    {"check",
     {{"FILE", "A list (.csv) or a data file (.dat)."}},
     "Reports every problem with its line (in a list) or record (in a data file, counting from 1) and "
     "field, and exits with status 1 if there is any.",
     Check},
};

const char* const kOverview =
    "Keeps the locality list of Tavrin2.\n\n"
    "Commands:\n"
    "  pack LIST.csv OUT.dat   write the list as the quiz's data file\n"
    "  dump FILE.dat           write a data file back as CSV\n"
    "  check FILE              report every problem in a .csv or .dat\n\n"
    "tavr2-data COMMAND --help tells more about a command.";

int UsageError(const QString& text)
{
    std::cerr << "tavr2-data: " << text.toStdString() << "\nTry tavr2-data --help.\n";
    return datatool::kExitUsage;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("tavr2-data");

    QCommandLineParser parser;
    parser.setApplicationDescription(kOverview);
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument("command", "pack, dump or check.");
    parser.parse(QCoreApplication::arguments());
    const QStringList given = parser.positionalArguments();
    if (given.isEmpty()) {
        if (parser.isSet(help))
            parser.showHelp(datatool::kExitOk);
        return UsageError("a command is missing");
    }

    for (const TCommand& command : kCommands) {
        if (given.first() != QLatin1String(command.Name))
            continue;
        parser.clearPositionalArguments();
        parser.setApplicationDescription(command.Description);
        parser.addPositionalArgument(command.Name, "The command.");
        QStringList names;
        for (const TArgument& argument : command.Arguments) {
            parser.addPositionalArgument(argument.Name, argument.Description);
            names << argument.Name;
        }
        if (!parser.parse(QCoreApplication::arguments()))
            return UsageError(parser.errorText());
        if (parser.isSet(help))
            parser.showHelp(datatool::kExitOk);
        const QStringList arguments = parser.positionalArguments();
        if (arguments.size() != 1 + names.size())
            return UsageError(QString("%1 takes %2").arg(command.Name, names.join(' ')));
        return command.Run(arguments);
    }
    return UsageError(QString("unknown command %1").arg(given.first()));
}
