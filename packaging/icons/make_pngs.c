/* Renders the app's icon SVG into the PNG sizes of the hicolor theme; its output is committed
 * beside it, so a build needs no SVG renderer. Run after editing companion.svg:
 *   cc make_pngs.c $(pkg-config --cflags --libs SDL2_image) -o /tmp/make_pngs && /tmp/make_pngs
 */
#include <SDL_image.h>
#include <stdio.h>

int main(void) {
  const int sizes[] = {32, 48, 64, 128, 256, 512};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
    SDL_RWops* file = SDL_RWFromFile("companion.svg", "rb");
    SDL_Surface* picture = file ? IMG_LoadSizedSVG_RW(file, sizes[i], sizes[i]) : NULL;
    if (file) SDL_RWclose(file);
    if (!picture) {
      fprintf(stderr, "companion.svg: %s\n", IMG_GetError());
      return 1;
    }
    char name[32];
    snprintf(name, sizeof name, "companion-%d.png", sizes[i]);
    if (IMG_SavePNG(picture, name) != 0) {
      fprintf(stderr, "%s: %s\n", name, IMG_GetError());
      return 1;
    }
    SDL_FreeSurface(picture);
  }
  return 0;
}
