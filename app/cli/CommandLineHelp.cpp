#include "app/cli/CommandLineHelp.hpp"

namespace zoetra::CommandLineHelp {

bool requested(const QStringList& arguments)
{
    return arguments.indexOf(QStringLiteral("--help"), 1) > 0 || arguments.indexOf(QStringLiteral("-h"), 1) > 0;
}

std::string usage()
{
    return "Usage:\n"
           "  reelcraft\n"
           "      Opens the application's window.\n"
           "  reelcraft --export <project folder> <output file> [<format>] [<scale>]\n"
           "      Exports the whole video to a movie file. <format> is h264 (the default), hevc,\n"
           "      prores422 or prores4444; <scale> multiplies the video's size (1.0 by default)\n"
           "      and can only be given after a format.\n"
           "  reelcraft --render <project folder> <scene id> <seconds> <output file>\n"
           "      Renders one frame of one scene to a PNG image, at <seconds> counted from the\n"
           "      scene's start.\n"
           "  reelcraft --import-website <url> <project folder> [--no-agent]\n"
           "      Reads a website's colours, type and logo into an art direction and prints it\n"
           "      as JSON; the logo is saved under the project folder's assets. The coding agent\n"
           "      chosen in the application writes the prose, unless --no-agent is given.\n"
           "  reelcraft --help, -h\n"
           "      Prints this text.\n"
           "\n"
           "The three modes need no display. Each prints its result on standard output and exits\n"
           "with status 0; a failure prints its reason on standard error and exits with status 1,\n"
           "an argument that cannot be used with status 2.\n";
}

} // namespace zoetra::CommandLineHelp
