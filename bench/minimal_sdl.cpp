// The least an SDL2 program does to show a picture: a 640 x 480 window, a renderer, one present.
// It sets the floor for the game's own start-up time (bench/first_frame.sh).
//
// With VEMKO_REPORT_FIRST_FRAME set it writes "first frame after N ms" to standard error once the
// first present has returned, N counted from the process's start as the game counts it
// (host/window/parts/process_start.h), and exits; without it, it waits until the window is closed.

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/window/parts/process_start.h"

int main(int, char**) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_sdl: cannot start SDL video (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal SDL", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "minimal_sdl: cannot open a window (%s)\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // The same renderer choice as the game's window, so that the two compare like for like.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    std::fprintf(stderr, "minimal_sdl: cannot create a renderer (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 170, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);

  int status = 0;
  if (std::getenv("VEMKO_REPORT_FIRST_FRAME") != nullptr) {
    if (const auto ms = vemko::host::ms_since_process_start()) {
      std::fprintf(stderr, "first frame after %.0f ms\n", *ms);
    } else {
      std::fprintf(stderr, "minimal_sdl: no /proc/self/stat to count from\n");
      status = 1;
    }
  } else {
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
      }
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
