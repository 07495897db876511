/*
 * Runs turrets, claymores, claymore fragments and orbiting options in a small world and checks how
 * they aim, fire, burst, expire and react to contact. Tests call Think, OnCollide or OnBlocked
 * directly to look at a single step, and step the whole world where the answers of both partners
 * in a contact count. Time is a fake tick count, so a timer can be checked at its last quiet
 * millisecond and at the next one. Players start with 300 energy, which the damage checks count
 * down from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

using Turret = TEntityTurret<TestSide>;
using Claymore = TEntityClaymore<TestSide>;
using ClaymoreProj = TEntityClaymoreProj<TestSide>;
using Option = TEntityOption<TestSide>;

class DevicesTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }
};

TEST_F(DevicesTest, TurretHasArmor1000AndTakesHitsOnArmor) {
  Player* owner = Make<Player>(100, 100, 1u);
  auto* turret = Make<Turret>(1000, 1000, owner);
  EXPECT_EQ(turret->m_Armor, 1000);
  EXPECT_EQ(turret->m_MaxArmor, 1000);
  EXPECT_EQ(turret->m_Energy, 0);
  EXPECT_EQ(turret->m_Thrust, 0.0f);
  EXPECT_EQ(turret->m_TurnRate, 5.0f);
  turret->TakeDamage(300, owner->GetId());
  EXPECT_EQ(turret->m_Armor, 700);
  EXPECT_EQ(turret->GetLastAttacker(), 0u);  // not recorded
  // Damage beyond the remaining armor stops at zero: 700 - 5000 reads 0, not -4300. The removal
  // mark is checked after a Think, where the turret acts on its empty armor.
  turret->TakeDamage(5000, 0);
  EXPECT_EQ(turret->m_Armor, 0);
  turret->Think();
  EXPECT_TRUE(turret->IsMarkedForRemoval());
}

TEST_F(DevicesTest, TurretContactCostsItTheOthersDamage) {
  Player* owner = Make<Player>(100, 100, 1u);
  auto* turret = Make<Turret>(1000, 1000, owner);
  Player* ship = Make<Player>(1050, 1000, 2u);
  auto* shell = Make<TEntityShell<TestSide>>(900, 900, nullptr);
  shell->SetDamage(50);
  auto* other = Make<Turret>(1100, 1100, nullptr);
  other->SetDamage(50);
  EXPECT_FALSE(turret->OnCollide(owner));
  EXPECT_FALSE(turret->OnCollide(shell));
  EXPECT_FALSE(turret->OnCollide(other));
  EXPECT_FALSE(turret->OnCollide(nullptr));
  // The shell and the second turret carry 50 damage each, so an untouched 1000 shows that the kind
  // of partner, not its damage value, spares the turret. Its owner and a null partner cost nothing
  // either.
  EXPECT_EQ(turret->m_Armor, 1000);
  EXPECT_FALSE(turret->OnCollide(ship));
  EXPECT_EQ(turret->m_Armor, 970);
  // Touching in the world: the ship is not pushed back and takes nothing.
  ship->m_Velocity = CVector(-2, 0);
  // One update only scales the ship's speed by 0.96, from -2 to -1.92. A contact response would
  // leave a different value, since the two overlap at 50 units.
  m_World->Update();
  EXPECT_EQ(ship->m_Energy, 300);
  EXPECT_NEAR(ship->m_Velocity.GetX(), -2.0f * 0.96f, 1e-4);
}

TEST_F(DevicesTest, TurretHoldsAPlayerTargetEvenFarAndDead) {
  auto* turret = Make<Turret>(1000, 1000, nullptr);
  auto* ai = Make<AIShip>(1100, 1000, 0u);
  turret->FindTarget();
  EXPECT_EQ(turret->m_Target, ai->GetId());  // taken in passing
  // The player is 500 away and the AI ship only 100, so the switch shows that a player replaces an
  // AI ship whatever the distance.
  Player* player = Make<Player>(1500, 1000, 1u);
  turret->FindTarget();
  EXPECT_EQ(turret->m_Target, player->GetId());
  player->m_Position = {2200, 1000};  // 1200 away
  player->SetDead(true);
  turret->FindTarget();
  EXPECT_EQ(turret->m_Target, player->GetId());
  turret->Aim();
  // A sum of 1 means that exactly one turn direction is set, so the turret still steers at the
  // distant dead player; which way does not matter here.
  EXPECT_EQ(turret->m_TurnRight + turret->m_TurnLeft, 1);
}

TEST_F(DevicesTest, TurretAimsAndFiresAShellAlongItsHeading) {
  auto* turret = Make<Turret>(1000, 1000, nullptr);
  turret->SetDamage(50);
  Player* player = Make<Player>(1000, 1500, 1u);  // straight below: +90 degrees
  turret->m_Angle = 0.0f;
  turret->Think();
  EXPECT_EQ(turret->m_TurnRight, 1);
  EXPECT_TRUE(OfType(ET_SHELL).empty());
  // The heading is 0.05 rad, about 2.9 degrees, past the target: enough to ask for a left turn,
  // yet inside the 3 degrees that allow a shot.
  turret->m_Angle = 3.1415927f / 2.0f + 0.05f;  // past it: turn left, within 3 degrees: fire
  turret->Think();
  EXPECT_EQ(turret->m_TurnLeft, 1);
  std::vector<CGameEntity*> shells = OfType(ET_SHELL);
  ASSERT_EQ(shells.size(), 1u);
  CGameEntity* shell = shells[0];
  EXPECT_FLOAT_EQ(shell->m_Angle, turret->m_Angle);
  EXPECT_NEAR(shell->m_Velocity.Length(), 20.0f, 1e-4);
  EXPECT_NEAR(shell->m_Position.x, 1000.0f + 20.0f * std::cos(turret->m_Angle), 1e-3);
  EXPECT_NEAR(shell->m_Position.y, 1000.0f + 20.0f * std::sin(turret->m_Angle), 1e-3);
  EXPECT_EQ(shell->GetOwnerId(), turret->GetId());
  EXPECT_EQ(shell->m_Damage, 50);
  // A target straight behind also triggers a shot, which leaves forward.
  AdvanceFakeTickCount(250);
  // At -90 degrees the player, who lies at +90, is exactly behind. The shell still follows the
  // heading, so its y speed is about -20 while the target is toward +y. The 250 ms let pass before
  // this keep the refire delay from blocking the shot.
  turret->m_Angle = -3.1415927f / 2.0f;
  turret->Think();
  shells = OfType(ET_SHELL);
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_LT(shells[1]->m_Velocity.GetY(), -19.0f);
  EXPECT_NE(player->GetId(), 0u);
}

TEST_F(DevicesTest, TurretsShareOne250msRefireAndTheFirstShotIsImmediate) {
  Make<Player>(1000, 1500, 1u);
  auto* a = Make<Turret>(1000, 1000, nullptr);
  auto* b = Make<Turret>(1100, 1000, nullptr);
  // Moved onto the same vertical line as the first turret, so that one heading of +90 degrees aims
  // both at the player.
  b->m_Position = {1000, 900};
  // The heading is set again before every Think, so that a turn made in an earlier one cannot be
  // the reason a shot is missing.
  auto aim = [](Turret* t) { t->m_Angle = 3.1415927f / 2.0f; };
  SetFakeTickCount(5);  // the clock's value does not matter for the first shot
  aim(a);
  a->Think();
  aim(b);
  b->Think();
  // The second turret has never fired, yet the first one's shot at tick 5 holds it back: the
  // refire time belongs to all turrets together.
  EXPECT_EQ(OfType(ET_SHELL).size(), 1u);
  SetFakeTickCount(5 + 249);
  aim(b);
  b->Think();
  EXPECT_EQ(OfType(ET_SHELL).size(), 1u);
  // The delay is over at exactly 250 ms. The second turret fires first this time and in turn
  // blocks the first, so the total is 2 and not 3.
  SetFakeTickCount(5 + 250);
  aim(b);
  b->Think();
  aim(a);
  a->Think();
  EXPECT_EQ(OfType(ET_SHELL).size(), 2u);
}

TEST_F(DevicesTest, DestroyedTurretStillFiresInItsLastTick) {
  Make<Player>(1000, 1500, 1u);
  auto* t = Make<Turret>(1000, 1000, nullptr);
  t->m_Angle = 3.1415927f / 2.0f;
  // Armor is emptied directly, so a single Think has to both mark the turret for removal and fire.
  // Leaving Think early on zero armor would lose this last shell.
  t->m_Armor = 0;
  t->Think();
  EXPECT_TRUE(t->IsMarkedForRemoval());
  EXPECT_EQ(OfType(ET_SHELL).size(), 1u);
}

TEST_F(DevicesTest, ClaymoreBurstsIntoEightFragments) {
  Player* owner = Make<Player>(100, 100, 1u);
  const uint32_t laid = GetTickCount();
  auto* claymore = Make<Claymore>(1000, 1000, owner);
  claymore->SetDamage(20);
  // The fuse must be exceeded, not just reached: nothing happens at 2000 ms, the burst comes at
  // 2001.
  SetFakeTickCount(laid + 2000);
  claymore->Think();
  EXPECT_TRUE(OfType(ET_CLAYMOREPROJ).empty());
  SetFakeTickCount(laid + 2001);
  claymore->Think();
  EXPECT_TRUE(claymore->IsMarkedForRemoval());
  std::vector<CGameEntity*> fragments = OfType(ET_CLAYMOREPROJ);
  ASSERT_EQ(fragments.size(), 8u);
  for (unsigned i = 0; i < 8; ++i) {
    // Fragments are expected in the order they were created, 45 degrees apart: number 2 points to
    // 90 degrees and moves at (0, 4).
    const float a = static_cast<float>(i) * 45.0f * DEG_TO_RAD;
    CGameEntity* f = fragments[i];
    EXPECT_NEAR(f->m_Angle, a, 1e-6);
    EXPECT_NEAR(f->m_Velocity.GetX(), 4.0f * std::cos(a), 1e-4);
    EXPECT_NEAR(f->m_Velocity.GetY(), 4.0f * std::sin(a), 1e-4);
    EXPECT_EQ(f->m_Position.x, 1000.0f);
    EXPECT_EQ(f->m_Damage, 20);
    EXPECT_EQ(f->GetOwnerId(), owner->GetId());
    IThink* think = m_World->GetThinkList().FindById(f->GetId());
    // Each pass sets the clock back to the fragment's last living millisecond. That works because
    // only this fragment's Think is called, so the others never see the later time.
    SetFakeTickCount(laid + 2001 + 10000);
    think->Think();
    EXPECT_FALSE(f->IsMarkedForRemoval());
    SetFakeTickCount(laid + 2001 + 10001);
    think->Think();
    EXPECT_TRUE(f->IsMarkedForRemoval());
  }
}

TEST_F(DevicesTest, ClaymoreBodyIsSolidButDealsNoDamage) {
  Player* owner = Make<Player>(100, 100, 1u);
  auto* claymore = Make<Claymore>(1000, 1000, owner);
  claymore->SetDamage(175);
  Player* ship = Make<Player>(1040, 1000, 2u);
  ship->m_Velocity = CVector(-5, 0);
  // Returning true lets the contact response run; the false for the owner and for a fragment lets
  // them pass through.
  EXPECT_TRUE(claymore->OnCollide(ship));
  EXPECT_FALSE(claymore->OnCollide(owner));
  auto* fragment = new ClaymoreProj(m_World.get(), 0);
  EXPECT_FALSE(claymore->OnCollide(fragment));
  m_World->Update();
  EXPECT_EQ(ship->m_Energy, 300);          // the bump costs nothing
  // The claymore was at rest, so a speed beyond -4 means it took over most of the ship's -5.
  EXPECT_LT(claymore->m_Velocity.GetX(), -4.0f);  // but the contact response ran
  EXPECT_FALSE(claymore->IsMarkedForRemoval());
}

TEST_F(DevicesTest, ATurretTouchingAClaymoreTakesNoDamage) {
  // The turret takes what touches it, and a claymore's body deals nothing: its damage value
  // is its fragments'.
  for (bool turretFirst : {true, false}) {
    SCOPED_TRACE(turretFirst ? "the turret answers first" : "the claymore answers first");
    ResetWorld();
    Player* owner = Make<Player>(100, 100, 1u);
    Player* enemy = Make<Player>(3000, 3000, 2u);
    // Creation order decides which of the two is asked first about the contact, so the turret is
    // made either before or after the claymore. The claymore belongs to another player, which
    // rules out ownership as the reason for the missing damage.
    Turret* turret = turretFirst ? Make<Turret>(1000, 1000, owner) : nullptr;
    auto* claymore = Make<Claymore>(1040, 1000, enemy);
    claymore->SetDamage(175);
    if (turret == nullptr) turret = Make<Turret>(1000, 1000, owner);
    m_World->Update();
    // If the claymore's 175 counted as contact damage, the armor would read 825.
    EXPECT_EQ(turret->m_Armor, 1000);
    EXPECT_FALSE(turret->IsMarkedForRemoval());
    EXPECT_FALSE(claymore->IsMarkedForRemoval());
  }
}

TEST_F(DevicesTest, FragmentHitsItsOwnOwnerAndPassesClaymores) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  auto* fragment = new ClaymoreProj(m_World.get(), owner->GetId());
  fragment->SetDamage(20);
  auto* claymore = Make<Claymore>(2000, 2000, nullptr);
  auto* sibling = new ClaymoreProj(m_World.get(), owner->GetId());
  EXPECT_FALSE(fragment->OnCollide(claymore));
  EXPECT_FALSE(fragment->OnCollide(sibling));
  EXPECT_FALSE(fragment->IsMarkedForRemoval());
  // Being blocked by a wall does not use up a fragment, and neither did the claymore and the
  // sibling before.
  fragment->OnBlocked();
  EXPECT_FALSE(fragment->IsMarkedForRemoval());
  // Unlike the claymore's body, a fragment does not spare its owner: 300 - 20 leaves 280, and the
  // owner is recorded as their own attacker.
  EXPECT_FALSE(fragment->OnCollide(owner));
  EXPECT_TRUE(fragment->IsMarkedForRemoval());
  EXPECT_EQ(owner->m_Energy, 280);
  EXPECT_EQ(owner->GetLastAttacker(), owner->GetId());
}

TEST_F(DevicesTest, OptionOrbitsItsOwner) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  SetFakeTickCount(200000);
  auto* option = Make<Option>(1000, 1000, owner);
  // A full turn takes 1000 ms at a radius of 100. After 250 ms the angle is 90 degrees, which
  // gives (1000, 1100); after 500 ms it is 180 degrees, which gives (900, 1000).
  SetFakeTickCount(200250);
  option->Think();
  EXPECT_NEAR(option->m_Position.x, 1000.0f, 1e-3);
  EXPECT_NEAR(option->m_Position.y, 1100.0f, 1e-3);
  SetFakeTickCount(200500);
  option->Think();
  EXPECT_NEAR(option->m_Position.x, 900.0f, 1e-3);
  EXPECT_NEAR(option->m_Position.y, 1000.0f, 1e-3);
  // The option is still there at exactly 3000 ms of age and goes at 3001.
  SetFakeTickCount(203000);
  option->Think();
  EXPECT_FALSE(option->IsMarkedForRemoval());
  SetFakeTickCount(203001);
  option->Think();
  EXPECT_TRUE(option->IsMarkedForRemoval());
}

TEST_F(DevicesTest, OptionWithoutOwnerStaysPutTwoOptionsSetEachOtherOff) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  auto* a = Make<Option>(1000, 1000, owner);
  auto* b = Make<Option>(1000, 1000, owner);
  a->SetDamage(20);
  b->SetDamage(20);
  EXPECT_FALSE(a->OnCollide(owner));
  EXPECT_FALSE(a->IsMarkedForRemoval());
  // The ids are taken before the tick because one option is deleted during it, and its pointer
  // must not be used afterwards.
  const uint32_t idA = a->GetId(), idB = b->GetId();
  // Same place on the circle: neither owns the other. The one asked first goes off and answers
  // false, which ends the pair's contact, so the other takes the hit and flies on.
  Tick();
  EXPECT_FALSE(IsAlive(idA));
  EXPECT_TRUE(IsAlive(idB));
  EXPECT_EQ(b->m_Energy, 300 - 20);
  auto* lone = Make<Option>(500, 500, nullptr);
  // No entity holds this id, so the owner lookup finds nothing and Think must leave the position
  // alone.
  lone->m_Owner = 99999;
  lone->Think();
  EXPECT_EQ(lone->m_Position.x, 500.0f);
}

}  // namespace
