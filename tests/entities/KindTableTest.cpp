/*
 * Creates one entity of each server kind from its type number, compares it with a table row, then
 * deletes it and checks that it has left the world's lists. The table drives the loop, so a kind
 * is covered once it has a row. Two smaller tests take what the table cannot express: type numbers
 * that must create nothing, and the AI ship, whose set name depends on a random choice.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

// One expected entity. A null set means the name is not fixed, so the test must not turn it into a
// string.
struct stKindRow {
  int32_t type;
  const char* set;
  uint16_t width;
  uint16_t height;
  bool player;  // in the player list
};

// Every server kind: what its constructor sets and which lists it joins. All kinds move,
// collide, think and have a network part; only player ships are players.
const stKindRow kKinds[] = {
    {ET_PLAYER, "Light", 64, 64, true},
    {ET_AISHIP, nullptr, 64, 64, false},  // the set follows the pilot's configuration (below)
    {ET_CANNON, "Photon", 16, 40, false},
    {ET_BULLET, "Bullet", 16, 8, false},
    {ET_MORTAR, "Mortar", 32, 32, false},
    {ET_TURRET, "Turret", 64, 64, false},
    {ET_MISSILE, "Missile", 32, 32, false},
    {ET_MINE, "Standard Mine", 32, 32, false},
    {ET_ELECMINE, "Elec Mine", 64, 64, false},
    {ET_EMPMINE, "EMP Mine", 32, 32, false},
    {ET_GRAVITYBOMB, "Gravity Bomb", 32, 32, false},
    {ET_GRAVITYMINE, "Gravity Mine", 32, 32, false},
    {ET_CLUSTERBOMB, "Cluster Bomb", 32, 32, false},
    {ET_MIRV, "MIRV", 32, 32, false},
    {ET_HOMINGMISSILE, "Homing Missile", 32, 32, false},
    {ET_CLAYMORE, "Claymore", 32, 32, false},
    {ET_CLAYMOREPROJ, "Claymore Proj", 32, 32, false},
    {ET_OPTION, "Option", 32, 32, false},
    {ET_SHELL, "Shell", 32, 16, false},
    {ET_PHOTON, "Photon", 32, 32, false},
    {ET_CANNONPROJ, "Photon", 32, 32, false},
};

class KindTableTest : public EntityTestWorld {};

TEST_F(KindTableTest, EveryServerKindHasItsIdSizeAnimationAndLists) {
  // Catches a row added or lost by accident; change the number together with the table.
  ASSERT_EQ(std::size(kKinds), 21u);
  for (const stKindRow& row : kKinds) {
    SCOPED_TRACE(row.type);
    CGameEntity* e = CreateEntityOfType<TestSide>(row.type, m_World.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetType(), row.type);
    EXPECT_EQ(e->m_Width, row.width);
    EXPECT_EQ(e->m_Height, row.height);
    // The radius is half the longer side: the 16 by 40 cannon gives 20.
    EXPECT_FLOAT_EQ(e->GetRadius(), std::max(row.width, row.height) / 2.0f);
    EXPECT_EQ(e->GetAnimationName(), std::string("Normal"));
    // Building a std::string from the AI ship's null set would be undefined behaviour.
    if (row.type != ET_AISHIP) {
      EXPECT_EQ(e->GetSetName(), std::string(row.set));
    }
    EXPECT_NE(e->GetId(), 0u);

    ASSERT_NE(e->GetNet(), nullptr);
    ASSERT_NE(e->GetMotion(), nullptr);
    ASSERT_NE(e->GetCollision(), nullptr);
    // Each part must convert back to this very object, not to some other entity.
    EXPECT_EQ(static_cast<CGameEntity*>(e->GetNet()), e);
    EXPECT_EQ(static_cast<CGameEntity*>(e->GetMotion()), e);
    EXPECT_EQ(static_cast<CGameEntity*>(e->GetCollision()), e);
    EXPECT_EQ(m_World->GetNetEntities().FindById(e->GetId()), e->GetNet());
    EXPECT_EQ(m_World->GetMotionList().FindById(e->GetId()), e->GetMotion());
    EXPECT_EQ(m_World->GetCollisionList().FindById(e->GetId()), e->GetCollision());
    EXPECT_NE(m_World->GetThinkList().FindById(e->GetId()), nullptr);
    EXPECT_EQ(m_World->GetPlayers().FindById(e->GetId()) != nullptr, row.player);
    EXPECT_EQ(m_World->GetRegistry().Find(e->GetId()), e);

    // A replica has no owner and no launch speed.
    if (row.type != ET_AISHIP) {
      // The AI ship is left out because it is its own owner, as the last test checks.
      EXPECT_EQ(e->GetOwnerId(), 0u);
    }
    if (row.type > ET_AISHIP) {
      EXPECT_EQ(e->m_Velocity.Length(), 0.0f);
    }

    // Copied first, because e cannot be read once it is deleted.
    const uint32_t id = e->GetId();
    delete e;
    EXPECT_EQ(m_World->GetRegistry().Find(id), nullptr);
    EXPECT_EQ(m_World->GetNetEntities().FindById(id), nullptr);
    EXPECT_EQ(m_World->GetMotionList().FindById(id), nullptr);
    EXPECT_EQ(m_World->GetCollisionList().FindById(id), nullptr);
    EXPECT_EQ(m_World->GetThinkList().FindById(id), nullptr);
    EXPECT_EQ(m_World->GetPlayers().FindById(id), nullptr);
  }
}

TEST_F(KindTableTest, TypesOutsideTheServerKindsCreateNothing) {
  for (int32_t type : {0, 22, 23, -1}) EXPECT_EQ(CreateEntityOfType<TestSide>(type, m_World.get()), nullptr);
  // A null result is not enough: nothing may stay behind in the world either.
  EXPECT_EQ(EntityCount(), 0u);
}

// The AI ship's animation set names the ship type of the configuration its pilot chose.
TEST_F(KindTableTest, AIShipAnimationFollowsThePilotsConfiguration) {
  // Seeds 1 to 39 vary the random choice, so the check does not rest on a single draw.
  for (int seed = 1; seed < 40; ++seed) {
    SeedRand(seed);
    auto* ship = new AIShip(m_World.get(), 0);
    EXPECT_EQ(ship->GetSetName(), std::string(ship->GetShipTypeName()));
    EXPECT_GE(ship->GetConfigId(), 1u);
    EXPECT_LE(ship->GetConfigId(), 8u);
    EXPECT_EQ(ship->GetOwnerId(), ship->GetId());
    delete ship;
  }
}

}  // namespace
