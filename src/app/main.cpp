// The brixel program: parses the command line and runs a subcommand.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

#include "app/CheckCommand.h"
#include "app/Commands.h"
#include "app/SimCommand.h"
#include "base/PrintableText.h"

// An exception nothing handles ends the program with its message, as a fault should.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"Brixel: a tile-blast puzzle game", "brixel"};
  app.set_version_flag("--version", std::string("brixel ") + BRIXEL_VERSION);
  app.require_subcommand(0, 1);

  Brixel::App::PlayOptions play;
  auto* playCommand = app.add_subcommand("play", "Play in a window (the default)");
  Brixel::App::AddPlayOptions(*playCommand, play);
  // Without a subcommand the top level takes the play options too.
  Brixel::App::AddPlayOptions(app, play);

  Brixel::App::PlayOptions gallery;
  gallery.gallery = true;
  auto* galleryCommand = app.add_subcommand("gallery", "Show every sprite and play every sound in a window");
  Brixel::App::AddPlayOptions(*galleryCommand, gallery);

  Brixel::App::ScriptOptions script;
  auto* scriptCommand = app.add_subcommand(
      "script", "Run a level headless, driven by a script of taps, button presses and waits");
  Brixel::App::AddScriptOptions(*scriptCommand, script);

  Brixel::App::SimOptions sim;
  auto* simCommand =
      app.add_subcommand("sim", "Play levels many times with a bot and report their difficulty");
  auto* mergeCommand = simCommand->add_subcommand("merge", "Join the JSON files of shards of one sim run");
  Brixel::App::AddSimOptions(*simCommand, *mergeCommand, sim);

  Brixel::App::CheckOptions check;
  auto* checkCommand = app.add_subcommand("check", "Check level files and the configuration for mistakes");
  Brixel::App::AddCheckOptions(*checkCommand, check);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // The message may quote an argument, which may hold anything.
    std::cerr << "brixel: " << Brixel::Engine::PrintableText(e.what(), 1000)
              << " (brixel --help lists the options)\n";
    return 2;
  }

  // Out of memory or of threads, a command ends with one line rather than an abort.
  try {
    if (checkCommand->parsed()) return Brixel::App::RunCheck(check, std::cout);
    if (mergeCommand->parsed()) return Brixel::App::RunSimMerge(sim, std::cout, std::cerr);
    if (simCommand->parsed()) return Brixel::App::RunSim(sim, std::cout, std::cerr);
    if (scriptCommand->parsed()) return Brixel::App::RunScript(script, std::cin, std::cout, std::cerr);
    if (galleryCommand->parsed()) return Brixel::App::RunPlay(gallery);
    return Brixel::App::RunPlay(play);
  } catch (const std::bad_alloc&) {
    std::fputs("brixel: out of memory\n", stderr);
  } catch (const std::system_error& e) {
    std::cerr << "brixel: the system refused what the program needs ("
              << Brixel::Engine::PrintableText(e.what()) << ")\n";
  }
  return 2;
}
