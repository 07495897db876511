// One frame of a full arena view at 800 x 600 on SDL's software renderer (dummy video driver):
// the tiles of a 100 x 100 map from an atlas (through the view's pre-drawn chunks, or tile by
// tile), 200 rotated entity sprites, 2000 particles in 4 emitters and 30 lines of text, then
// the present. Run: build/bench/draw_bench (median of the repetitions).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/Draw2D.h"
#include "client/ParticleSystem.h"
#include "client/TileChunks.h"
#include "client/TileMap.h"
#include "core/GameMap.h"
#include "platform/Random.h"
#include "platform/sdl/DdsReader.h"
#include "platform/sdl/Display.h"

namespace {
constexpr int WIDTH = 800, HEIGHT = 600;

stImage Solid(int w, int h, uint32_t seed) {
  stImage image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(0xFF000000u | ((seed * 2654435761u + i * 40503u) & 0xFFFFFF));
  return image;
}

stImage Dot(int side) {
  stImage image;
  image.width = image.height = side;
  float r = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      uint32_t a = d >= 1.0f ? 0 : static_cast<uint32_t>((1.0f - d) * 255.0f);
      image.pixels.push_back(a << 24 | 0xFFFFFF);
    }
  return image;
}

stParticle* BenchParticle(int index) {
  auto* p = new stParticle;
  p->m_X = WIDTH / 2.0f;
  p->m_Y = HEIGHT / 2.0f;
  p->m_Z = p->m_Rhw = 1.0f;
  float angle = static_cast<float>(Rand()) / 32767.0f * 6.2831855f;
  p->m_DirX = std::cos(angle);
  p->m_DirY = std::sin(angle);
  p->m_Speed = 10.0f + static_cast<float>(Rand() % 250);
  p->m_StartColour = 0xFF00FF00;
  p->m_EndColour = 0x3200FF00;
  p->m_Lifetime = 1200;
  (void)index;
  p->m_Age = static_cast<uint32_t>(Rand() % 1200);  // a steady fountain from the first frame
  return p;
}

enum : int64_t { TILES = 1, ENTITIES = 2, PARTICLES = 4, TEXT = 8, ALL = 15, ALL_TURNING = 16, TILE_BY_TILE = 32,
               POINT_TRIANGLES = 64 };

// Argument: which parts of the frame to draw (the present always runs); ALL is the figure.
// Headings change once per 33 ms server tick, while frames come several times as often: each
// frame a quarter of the entities turns (ALL_TURNING: every entity, on every frame).
// TILE_BY_TILE draws each visible tile as its own sprite instead of through the chunks, and
// POINT_TRIANGLES the particles as the renderer's triangles instead of through the CPU layer.
void BM_ArenaFrame(benchmark::State& state) {
  const int64_t parts = state.range(0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  CDisplay& display = GetDisplay();
  if (!display.Init() || !display.CreateWindow("bench") || !display.CreateDevice(true, WIDTH, HEIGHT)) {
    state.SkipWithError("no display");
    return;
  }
  CRenderDevice* device = display.GetDevice();
  if (parts & POINT_TRIANGLES) device->SetPointRasterEnabled(false);
  CDraw2D draw;
  draw.Init(device);
  std::unique_ptr<CTexture> atlas(device->CreateTexture(Solid(256, 512, 1)));
  std::vector<std::unique_ptr<CTexture>> ships;
  for (int i = 0; i < 8; ++i) ships.emplace_back(device->CreateTexture(Solid(32, 32, 10 + i)));
  // The emitters read particle.dds from the current (data) directory, as in the game.
  char dir[] = "/tmp/brawl-draw-bench-XXXXXX";
  char previous[4096];
  if (mkdtemp(dir) == nullptr || getcwd(previous, sizeof previous) == nullptr || chdir(dir) != 0) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    std::vector<uint8_t> dds = EncodeDds(Dot(8));
    std::ofstream out("particle.dds", std::ios::binary);
    out.write(reinterpret_cast<const char*>(dds.data()), static_cast<std::streamsize>(dds.size()));
  }

  SeedRand(7);
  std::vector<std::unique_ptr<CParticleSystem>> emitters;
  for (int i = 0; i < 4; ++i) emitters.push_back(std::make_unique<CParticleSystem>(500, 5.0f, BenchParticle, device));
  std::remove("particle.dds");
  if (chdir(previous) != 0 || rmdir(dir) != 0) state.SkipWithError("temporary directory left behind");
  if (emitters[0]->GetTexture() == nullptr) state.SkipWithError("particle texture not loaded");
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("Player " + std::to_string(i) + "      " + std::to_string(i * 37) + " kills");

  CGameMap map;
  map.Create(100, 100);
  for (uint16_t r = 0; r < 100; ++r)
    for (uint16_t c = 0; c < 100; ++c) map.GetTile(c, r)->SetImage((r * 100u + c) % 512u);
  CTileChunks chunks;

  std::vector<float> headings(200);
  for (int e = 0; e < 200; ++e) headings[e] = e * 0.1f;
  int frame = 0;
  for (auto _ : state) {
    for (int e = 0; e < 200; ++e)
      if ((parts & ALL_TURNING) || e % 4 == frame % 4) headings[e] += 0.05f;
    ++frame;
    draw.SetCamera(1000, 1000);
    // The view's rectangle of the world: 26 x 20 tiles touch it.
    const stRect view{1000, 1000, 1000 + WIDTH, 1000 + HEIGHT};
    if ((parts & TILES) && !(parts & TILE_BY_TILE)) chunks.Draw(draw, *atlas, map, view);
    for (int r = view.top / 32 - 1; r <= view.bottom / 32 && (parts & TILE_BY_TILE); ++r)
      for (int c = view.left / 32 - 1; c <= view.right / 32; ++c) {
        const stMapTile* tile = map.GetTile(static_cast<uint16_t>(c), static_cast<uint16_t>(r));
        const stRect source = TileSourceRect(tile->GetImage());
        draw.DrawSprite(atlas.get(), c * 32, r * 32, 32, 32, 0.0f, false, &source);
      }
    // 200 rotated entities.
    for (int e = 0; e < 200 && (parts & ENTITIES); ++e) {
      int x = 1000 + (e * 97) % 770, y = 1000 + (e * 61) % 570;
      draw.DrawSprite(ships[e % 8].get(), x, y, 32, 32, headings[e], false, nullptr);
    }
    for (auto& emitter : emitters) {
      if (!(parts & PARTICLES)) break;
      emitter->Update(16);
      emitter->Render(0.0f, 0.0f);
    }
    for (int i = 0; i < 30 && (parts & TEXT); ++i) draw.DrawText(lines[i].c_str(), 280, 20 + i * 18, 0xFFFFFFFF);
    draw.EndFrame();
  }
  const CSpriteCache& cache = device->GetSpriteCache();
  state.counters["cache_MB"] = static_cast<double>(cache.GetBytes()) / (1 << 20);
  state.counters["copies_per_frame"] = static_cast<double>(cache.GetMade()) / std::max(frame, 1);
  state.counters["chunks_MB"] = static_cast<double>(chunks.GetBytes()) / (1 << 20);
  emitters.clear();
  chunks.Clear();
  ships.clear();
  atlas.reset();
  draw.Release();
  display.Shutdown();
}
BENCHMARK(BM_ArenaFrame)->Arg(ALL)->Arg(ALL | ALL_TURNING)->Arg(ALL | TILE_BY_TILE)->Arg(TILES)->Arg(TILE_BY_TILE)->Arg(ENTITIES)->Arg(ENTITIES | ALL_TURNING)->Arg(PARTICLES)->Arg(PARTICLES | POINT_TRIANGLES)->Arg(TEXT)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
