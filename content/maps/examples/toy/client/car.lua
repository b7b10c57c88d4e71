-- A seat's signals fire where the avatar on it is simulated: on the client of the player who sits down.
local seat = World.WorkSpace.Car.DriverSeat

seat.Occupied:Connect(function(driver)
    print(driver.Name .. " drives the car")
end)
seat.Vacated:Connect(function(driver)
    print(driver.Name .. " got out of the car")
end)
