! Expected constants table of the coefficient expressions for twelve constants
! 0.05 k + 0.013 (k = 1..12), written with gfortran from the table's layouts. Regenerate with:
!   gfortran -o /tmp/constants_table constants_table.f90 && (cd <this dir> && /tmp/constants_table)
program constants_table
  implicit none
  character(len=2) :: names(12)
  real :: values(12)
  integer :: k
  do k = 1, 10
     write(names(k), '(a,i1)') 'r', k - 1
  end do
  names(11) = 'p0'
  names(12) = 'p1'
  do k = 1, 12
     values(k) = 0.05 * k + 0.013
  end do
  open(2, file='constants_table.txt', status='replace')
  write(2,'(/,/,a)') '        Values of real constants r0,r1,...'
  write(2,'(10x,10(a,f10.6))') ('    '//names(k)//' = ', values(k), k = 1, 12)
  write(2,'(/,7x,a)') ' To simplify the expressions of the Fourier vector coefficients Sk(j), '// &
       'check combinations of values by pairs '
  write(2,'(7x,a)') ' Usually these real constants are related to k-vector, they can constitute real and/or '// &
       'imaginary parts of exp{+/-2.pi.i.K.T },'
  write(2,'(7x,a)') ' being T the translation associated to a symmetry operator'
  write(2,'(7x,a)') ' In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...'
  write(2,'(7x,a)') ' Look for common factors and conjugation operations to further simplify the expressions '
  close(2)
end program constants_table
