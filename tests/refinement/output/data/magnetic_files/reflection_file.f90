! The expected phase reflection file of the magnetic-files test: the merged entries of its
! reflection table written with the file's Fortran formats, the RF2 formed here.
! Usage: reflection_file <output file>
program reflection_file
  implicit none
  character(len=256) :: out
  character(len=164) :: name
  character(len=17) :: comment
  integer :: h(5), k(5), l(5), n(5), mult(5), i
  real :: obs(5), calc(5), q(3,5), d(5), num, den, rf2
  logical :: excluded(5)
  call get_command_argument(1, out)
  name = 'Mn magnetic phase'
  ! entries: (0,0,0)+(1,0,0) merged, (1,1,0), (0,1,0), (1,0,1) in the excluded region,
  ! (2,0,0) at the upper limit
  h = (/0, 1, 0, 1, 2/); k = (/0, 1, 1, 0, 0/); l = (/0, 0, 0, 1, 0/); n = 1
  mult = (/4, 4, 4, 2, 2/)
  obs = (/90.0 + 95.0, 85.0, 80.0, 40.0, 12.0/)
  calc = (/100.0 + 100.05, 100.3, 100.0, 50.0, 10.0/)
  d = (/4.8, 3.0, 3.0, 2.0, 1.2/)
  excluded = (/.false., .false., .false., .true., .true./)
  do i = 1, 5
    q(:, i) = (/real(h(i)) + 0.5, real(k(i)), real(l(i))/)
  end do
  num = 0.0; den = 0.0
  do i = 1, 5
    if (excluded(i)) cycle
    num = num + abs(obs(i) - calc(i))
    den = den + obs(i)
  end do
  rf2 = 100.0 * num / den
  open(16, file=trim(out), status='replace', action='write')
  write(16, '(A,I3,1X,A30)') '! Phase No: ', 1, name
  write(16, '(2I8,F8.2,A,F6.2)') 5, 7, 1.5, ' RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = ', rf2
  write(16, '(A,I3,/,A)') ' Number of propagation vectors:', 1, '          Kx        Ky        Kz '
  write(16, '(I3,2X,3F10.5)') 1, 0.5, 0.0, 0.0
  write(16, '(A)') '   h   k   l   n  Mult      F2(obs)       F2(calc)      Qx     Qy      Qz     d-spacing'
  do i = 1, 5
    comment = ' '
    if (excluded(i)) comment = 'Excluded from RF2'
    write(16, '(4I4,I5,2F14.3,2X,3F8.4,F12.5,3X,A)') h(i), k(i), l(i), n(i), mult(i), obs(i), calc(i), q(:, i), d(i), comment
  end do
  close(16)
end program reflection_file
