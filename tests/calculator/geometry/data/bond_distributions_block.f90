! Expected bond-distribution block of a small table: Fe and fe are one species; the Fe-O
! distances 1.9, 2.0, 2.0008, 2.0015 and the one O-Fe distance 2.0.
program bond_distributions_block
  implicit none
  character(len=2) :: s1, s2
  write(*, '(a)') ''
  write(*, '(a)') '  ---------------------------------------------'
  write(*, '(a,f6.3,a)') '  {--- BONDS DISTRIBUTIONS (UP TO ', 3.0, ' ) ---}'
  write(*, '(a)') '  ---------------------------------------------'
  s1 = 'FE'; s2 = 'O'
  write(*, '(a)') ''
  write(*, '(a,a2,a,a2,a,i4)') ' Bond type: ', s1, ' - ', s2, '      Num: ', 4
  write(*, '(a)') '  Num. Bonds         Distance'
  write(*, '(3x,i3,12x,f12.4)') 1, 1.9
  write(*, '(3x,i3,12x,f12.4)') 2, 2.0
  write(*, '(3x,i3,12x,f12.4)') 1, 2.0015
  write(*, '(a)') ''
  write(*, '(a,a2,a,a2,a,i4)') ' Bond type: ', s2, ' - ', s1, '      Num: ', 1
  write(*, '(a)') '  Num. Bonds         Distance'
  write(*, '(3x,i3,12x,f12.4)') 1, 2.0
  ! a group of 1000 bonds does not fit its field
  write(*, '(3x,i3,12x,f12.4)') 1000, 2.5
end program bond_distributions_block
