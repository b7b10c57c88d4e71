-- Says how the swing hangs once its ropes are built.
local swing = World.WorkSpace.Swing

wait(1)
print(string.format("the swing hangs %.1f m below its beam on ropes %.1f m long", World.WorkSpace.Beam.Position.y -
    swing.Position.y, swing.RopeLeft.Length))
